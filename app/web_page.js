// The page around the game (app/web_shell.html): fetches the game's script, code and data itself
// so that the bar counts every byte of all three, then starts the game with them; unlocks sound
// on the player's first tap, click or key; offers full screen (and a landscape lock where the
// browser allows one) while a level or the arena is played; installs the service worker that
// lets the page start with no network after the first visit.
'use strict';
(function () {
  var template = document.getElementById('vh-script').content.querySelector('script');
  var names = {
    js: template ? template.getAttribute('src') : 'voxelhammer.js',
    wasm: 'voxelhammer.wasm',
    data: 'voxelhammer.data'
  };
  var entry = function (name) { return (vhFiles && vhFiles[name]) || { url: name, size: 0 }; };
  var done = {}, sizes = {};

  function status(text) { document.getElementById('status').textContent = text; }
  function failed(e) {
    status('Voxel Hammer could not load: ' + (e && e.message ? e.message : e));
    throw e;
  }

  function showProgress() {
    var have = 0, total = 0;
    for (var k in names) {
      have += done[k] || 0;
      total += Math.max(sizes[k] || 0, done[k] || 0);
    }
    var bar = document.querySelector('#bar > div');
    if (total > 0) bar.style.width = Math.min(100, 100 * have / total).toFixed(1) + '%';
  }

  // The response's body with its bytes counted into the bar as they arrive.
  function counted(kind) {
    var e = entry(names[kind]);
    return fetch(e.url).then(function (res) {
      if (!res.ok) throw new Error(names[kind] + ': HTTP ' + res.status);
      // The build's own size: a compressed transfer's Content-Length is not what is counted.
      sizes[kind] = e.size || Number(res.headers.get('Content-Length')) || 0;
      showProgress();
      var count = new TransformStream({
        transform: function (chunk, out) {
          done[kind] = (done[kind] || 0) + chunk.byteLength;
          showProgress();
          out.enqueue(chunk);
        }
      });
      return new Response(res.body.pipeThrough(count), { headers: res.headers });
    });
  }

  var wasm = counted('wasm');
  var data = counted('data').then(function (r) { return r.arrayBuffer(); });
  var script = counted('js').then(function (r) { return r.text(); });

  Module.locateFile = function (path) { return entry(path).url; };
  // The data file was fetched above; the game's loader takes it from here.
  var dataBuffer = null;
  Module.getPreloadedPackage = function () { return dataBuffer; };
  // The code compiles while it downloads.
  Module.instantiateWasm = function (imports, receive) {
    wasm.then(function (res) {
      var typed = new Response(res.body, { headers: { 'Content-Type': 'application/wasm' } });
      return WebAssembly.instantiateStreaming(typed, imports);
    }).then(function (out) { receive(out.instance, out.module); }).catch(failed);
    return {};
  };

  Promise.all([script, data]).then(function (got) {
    dataBuffer = got[1];
    var s = document.createElement('script');
    s.text = got[0];
    document.body.appendChild(s);
  }).catch(failed);
})();

// Sound: browsers let a page's audio start only from a player's gesture, and some only at the
// end of a tap. Every tap, click or key tries again until the audio context runs.
(function () {
  var events = ['touchend', 'click', 'keydown'];
  function unlock() {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio) return;
    if (audio.state === 'running') {
      events.forEach(function (e) { document.removeEventListener(e, unlock, true); });
      return;
    }
    audio.resume().then(unlock, function () {});
  }
  events.forEach(function (e) { document.addEventListener(e, unlock, true); });
})();

// Full screen while playing: the game calls Module.vhPlaying when a level or the arena starts
// or ends; the offline note hides meanwhile. Where the browser has no full screen for pages (an iPhone), there is no button.
(function () {
  var button = document.getElementById('fullscreen');
  var root = document.documentElement;
  var request = root.requestFullscreen || root.webkitRequestFullscreen;
  var isFull = function () { return !!(document.fullscreenElement || document.webkitFullscreenElement); };
  var playing = false;
  function update() {
    button.style.display = playing && request && !isFull() ? 'block' : 'none';
    // The note is for the menus: in play the screen's edges hold the controls.
    document.getElementById('note').style.visibility = playing ? 'hidden' : 'visible';
  }
  Module.vhPlaying = function (on) { playing = on; update(); };
  document.addEventListener('fullscreenchange', update);
  document.addEventListener('webkitfullscreenchange', update);
  button.addEventListener('click', function () {
    Promise.resolve(request.call(root, { navigationUI: 'hide' })).then(function () {
      if (screen.orientation && screen.orientation.lock)
        return screen.orientation.lock('landscape').catch(function () {}); // not everywhere
    }).catch(function () {}).then(update);
    Module.canvas.focus({ preventScroll: true });
  });
})();

// Installable, and playable with no network after the first visit (web_service_worker.js).
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('voxelhammer: no offline copy: ' + e);
    });
  });
}
