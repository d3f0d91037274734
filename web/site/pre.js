// Runs before the game's main(): SDL's per-user folder (/libsdl, where SDL_GetPrefPath puts the
// saves) lives in the browser's persistent storage (IndexedDB). It is read in before main runs;
// the game writes it back after each save (WebFileSystem), and the page once more when it is
// hidden or closed.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    // Without the storage (a private window that refuses it) the game plays from memory.
    if (err) console.warn('saves: the browser storage could not be read (' + err + '); progress is kept for this visit only');
    removeRunDependency('saves');
  });

  // One write at a time; a write asked for meanwhile runs right after, so the last save is
  // always the one stored.
  var writing = false, again = false;
  function persist() {
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.warn('saves: writing to the browser storage failed (' + err + ')');
      if (Module['onSavesPersisted']) Module['onSavesPersisted'](!err);
      if (again) { again = false; persist(); }
    });
  }
  Module['persistSaves'] = persist;
  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') persist(); });
  window.addEventListener('pagehide', persist);
});
