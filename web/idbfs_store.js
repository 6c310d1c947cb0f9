// The settings store's folder, /data, kept in the browser's IndexedDB. It is read in before the
// program starts (so the first scene sees the stored values) and written back when the program
// asks (after frames that committed, a few times a second at most) and when the page is hidden
// or closed. The program's writes never overlap: one asked for during another runs when that one
// ends. The write as the page goes away is issued at once, inside the event (see writeNow).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('arcade-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('arcade: the stored settings could not be read; starting without them: ' + err);
    Module.arcadeStore.listFiles();
    removeRunDependency('arcade-store');
  });
});

Module.arcadeStore = {
  writing: false,
  again: false,
  written: 0,
  // Every file /data held this session: one that is gone is removed from IndexedDB as well.
  seen: {},
  listFiles: function () {
    var store = Module.arcadeStore;
    return FS.readdir('/data').filter(function (name) { return name !== '.' && name !== '..'; }).map(function (name) {
      store.seen['/data/' + name] = true;
      return '/data/' + name;
    });
  },
  write: function () {
    var store = Module.arcadeStore;
    if (store.writing) { store.again = true; return; }
    store.writing = true;
    store.listFiles();
    FS.syncfs(false, function (err) {
      store.writing = false;
      if (err) console.warn('arcade: the settings could not be saved in the browser: ' + err);
      else store.written++;
      if (store.again) { store.again = false; store.write(); }
    });
  },
  // The write for a page that is going away. syncfs first reads what IndexedDB holds and writes
  // only after that answer, a round trip a closing tab may not live through; this one transaction
  // is issued and committed before the event returns: every file of /data as it is now, and the
  // removal of the ones that are gone (a stale journal must not come back beside a newer database).
  writeNow: function () {
    var store = Module.arcadeStore;
    var db = IDBFS.dbs['/data'];
    if (!db) { store.write(); return; }
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
      var here = store.listFiles();
      var ignore = function () {};
      here.forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (err, entry) { if (!err) IDBFS.storeRemoteEntry(files, path, entry, ignore); });
      });
      Object.keys(store.seen).forEach(function (path) {
        if (here.indexOf(path) < 0) IDBFS.removeRemoteEntry(files, path, ignore);
      });
      transaction.oncomplete = function () { store.written++; };
      transaction.onerror = function (e) { console.warn('arcade: the settings could not be saved in the browser: ' + transaction.error); e.preventDefault(); };
      if (transaction.commit) transaction.commit();
    } catch (e) {
      console.warn('arcade: the settings could not be saved in the browser: ' + e);
    }
  }
};

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden' && Module.calledRun) Module.arcadeStore.writeNow();
});
window.addEventListener('pagehide', function () {
  if (Module.calledRun) Module.arcadeStore.writeNow();
});
