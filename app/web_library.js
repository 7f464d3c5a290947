// Helpers of emscripten's runtime that SDL's browser code calls but that the link does not pull
// in by itself: SDL resumes the page's audio at the first touch, click or key with the first.
mergeInto(LibraryManager.library, {
  vh_web_runtime_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  vh_web_runtime_helpers: function () {},
});
