// Runs before the game's main() in the browser build. Mounts IndexedDB at /data and loads it
// first, so the game starts with what the player stored; offers vhPersist, which copies /data
// back to IndexedDB (one copy at a time; a request during a copy runs right after it).
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vh-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('voxelhammer: stored data could not be read: ' + err);
    removeRunDependency('vh-data');
  });
});

Module.vhPersisted = 0;
(function () {
  var busy = false, again = false;
  Module.vhPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('voxelhammer: stored data could not be written: ' + err);
      else Module.vhPersisted++;
      if (again) { again = false; Module.vhPersist(); }
    });
  };
  Module.vhPersistIdle = function () { return !busy && !again; };
})();

