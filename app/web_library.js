// JavaScript the browser build links: the page's score endpoint, and helpers of emscripten's
// runtime that SDL's browser code calls but that the link does not pull in by itself (SDL resumes
// the page's audio at the first touch, click or key with the first).
mergeInto(LibraryManager.library, {
  // ?server=URL names the score server (?server= for none); else the page's own origin serves it.
  vh_page_score_endpoint__deps: ['malloc'],
  vh_page_score_endpoint: function () {
    var asked = new URLSearchParams(window.location.search).get('server');
    var url = asked !== null ? asked
      : (/^https?:$/.test(window.location.protocol)
        ? window.location.origin + '/gamedata/veri.php' : '');
    var size = lengthBytesUTF8(url) + 1;
    var out = _malloc(size);
    stringToUTF8(url, out, size);
    return out;
  },
  // The page's text input (app/web_text_entry.js), for engine/platform/web_text_entry.cpp.
  vh_text_fields: function (json) { Module.vhEntry.fields(UTF8ToString(json)); },
  vh_text_entry_open: function (json) { Module.vhEntry.open(UTF8ToString(json)); },
  vh_text_entry_set: function (text) { Module.vhEntry.set(UTF8ToString(text)); },
  vh_text_entry_take__deps: ['malloc'],
  vh_text_entry_take: function () {
    var text = Module.vhEntry.take();
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1, out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },
  vh_text_entry_ended: function () { return Module.vhEntry.ended(); },
  vh_text_entry_close: function () { Module.vhEntry.close(); },
  // ?pixels=N: the canvas may be drawn with up to N pixels (the default budget otherwise).
  vh_page_pixel_budget: function () {
    var n = Number(new URLSearchParams(window.location.search).get('pixels'));
    return isFinite(n) && n > 0 ? n : 0;
  },
  // ?shadows=N: the sun's shadow map N texels square, 0 for no shadows; -1 when not asked.
  vh_page_shadow_map: function () {
    var asked = new URLSearchParams(window.location.search).get('shadows');
    var n = asked === null || asked === '' ? NaN : Number(asked);
    return isFinite(n) && n >= 0 ? Math.floor(n) : -1;
  },
  vh_page_shadow_reach: function () {
    var n = Number(new URLSearchParams(window.location.search).get('shadowreach'));
    return isFinite(n) && n > 0 ? n : 0;
  },
  vh_page_playing: function (playing) { if (Module.vhPlaying) Module.vhPlaying(!!playing); },
  vh_web_runtime_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  vh_web_runtime_helpers: function () {},
});
