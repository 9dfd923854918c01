// JavaScript functions of emscripten's own library that SDL's browser audio calls without declaring
// them; the game's module pulls them in through this empty function.
mergeInto(LibraryManager.library, {
  glimora_audio_support__deps: ['$autoResumeAudioContext', '$dynCall'],
  glimora_audio_support: function() {}
});
