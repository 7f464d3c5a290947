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
  vh_web_runtime_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  vh_web_runtime_helpers: function () {},
});
