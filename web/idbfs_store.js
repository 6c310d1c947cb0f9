// The settings store's folder, /data, kept in the browser's IndexedDB. It is read in before the
// program starts (so the first scene sees the stored values) and written back when the program
// asks (after frames that committed, a few times a second at most) and when the page is hidden
// or closed. Writes never overlap: one asked for during another runs when that one ends.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('arcade-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('arcade: the stored settings could not be read; starting without them: ' + err);
    removeRunDependency('arcade-store');
  });
});

Module.arcadeStore = {
  writing: false,
  again: false,
  written: 0,
  write: function () {
    var store = Module.arcadeStore;
    if (store.writing) { store.again = true; return; }
    store.writing = true;
    FS.syncfs(false, function (err) {
      store.writing = false;
      if (err) console.warn('arcade: the settings could not be saved in the browser: ' + err);
      else store.written++;
      if (store.again) { store.again = false; store.write(); }
    });
  }
};

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden' && Module.calledRun) Module.arcadeStore.write();
});
window.addEventListener('pagehide', function () {
  if (Module.calledRun) Module.arcadeStore.write();
});
