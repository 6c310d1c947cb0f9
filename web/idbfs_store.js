// The settings store's folder, /data, kept in the browser's IndexedDB. It is read in before the
// program starts (so the first scene sees the stored values) and written back when the program
// asks (after frames that committed, a few times a second at most) and when the page is hidden
// or closed. The program's writes never overlap: one asked for during another runs when that one
// ends. The write as the page goes away is issued at once, inside the event (see writeNow).
//
// Only the tab that owns the store (store_owner.js) reads and writes it; the program starts once
// this tab owns it. A browser that gives the page no IndexedDB (some private modes), or one that
// refuses to open it, gets an empty store in memory and the page says that progress will not be
// kept; when the site's data is cleared while the games run, the page says once that progress
// can no longer be saved, and play goes on.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var store = Module.arcadeStore;
  FS.mkdir('/data');
  addRunDependency('arcade-store');
  Module.arcadeOwner.acquire(function () {
    Module.arcadePage.owned();
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      store.unavailable('missing');
      removeRunDependency('arcade-store');
      return;
    }
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('arcade: the stored settings could not be read; starting without them: ' + err);
        // Whatever part was read is dropped: the games start from nothing rather than from half.
        store.listFiles().forEach(function (path) { FS.unlink(path); });
        store.seen = {};
        store.unavailable('refused');
      } else {
        store.listFiles();
        store.watchConnection();
      }
      removeRunDependency('arcade-store');
    });
  }, function (playHere) { Module.arcadePage.waitingForOtherTab(playHere); });
});

Module.arcadeStore = {
  running: false,  // the program has started
  handOverWaiting: null,
  writing: false,
  again: false,
  written: 0,
  // Why nothing is written: null while the store is kept; 'missing', 'refused' (at the start),
  // 'cleared' (taken away while open) or 'handed-over' (another tab owns it now).
  stopped: null,
  // Called once the write in progress (if any) has ended.
  afterWrite: [],
  // Every file /data held this session: one that is gone is removed from IndexedDB as well.
  seen: {},
  listFiles: function () {
    var store = Module.arcadeStore;
    return FS.readdir('/data').filter(function (name) { return name !== '.' && name !== '..'; }).map(function (name) {
      store.seen['/data/' + name] = true;
      return '/data/' + name;
    });
  },
  unavailable: function (why) {
    var store = Module.arcadeStore;
    if (store.stopped) return;
    store.stopped = why;
    if (why === 'missing' || why === 'refused') Module.arcadePage.notice('Progress will not be kept this time: the browser gives this page no storage.');
    else if (why === 'cleared') Module.arcadePage.notice('Progress can no longer be saved: the browser\'s data for this site was cleared.');
  },
  // The browser closes the database under the page when the site's data is cleared.
  watchConnection: function () {
    var db = IDBFS.dbs['/data'];
    if (db) db.onclose = function () { Module.arcadeStore.failed('the browser closed the database'); };
  },
  failed: function (why) {
    console.warn('arcade: the settings could not be saved in the browser: ' + why);
    Module.arcadeStore.unavailable('cleared');
  },
  ended: function () {
    var store = Module.arcadeStore;
    var waiting = store.afterWrite;
    store.afterWrite = [];
    waiting.forEach(function (f) { f(); });
  },
  write: function () {
    var store = Module.arcadeStore;
    if (store.stopped) return;
    if (store.writing) { store.again = true; return; }
    store.writing = true;
    store.listFiles();
    FS.syncfs(false, function (err) {
      store.writing = false;
      if (err) store.failed(err);
      else store.written++;
      if (store.again && !store.stopped) { store.again = false; store.write(); } else { store.again = false; store.ended(); }
    });
  },
  // The write for a page that is going away. syncfs first reads what IndexedDB holds and writes
  // only after that answer, a round trip a closing tab may not live through; this one transaction
  // is issued and committed before the event returns: every file of /data as it is now, and the
  // removal of the ones that are gone (a stale journal must not come back beside a newer database).
  // `done` (if given) is called once the transaction has ended, whether it was stored or not.
  writeNow: function (done) {
    var store = Module.arcadeStore;
    done = done || function () {};
    if (store.stopped) { done(); return; }
    var db = IDBFS.dbs['/data'];
    if (!db) { store.afterWrite.push(done); store.write(); return; }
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
      transaction.oncomplete = function () { store.written++; done(); };
      transaction.onabort = function () { store.failed(transaction.error); done(); };
      transaction.onerror = function (e) { e.preventDefault(); };
      if (transaction.commit) transaction.commit();
    } catch (e) {
      store.failed(e);
      done();
    }
  },
  // The last write of a tab handing the store to another: once the write in progress (if any)
  // has ended, everything is written in one transaction and nothing after it; then `done`.
  finalWrite: function (done) {
    var store = Module.arcadeStore;
    if (store.writing) { store.afterWrite.push(function () { store.finalWrite(done); }); return; }
    store.writeNow(function () {
      if (!store.stopped) store.stopped = 'handed-over';
      done();
    });
  }
};

// A hand-over asked for while the store is still being read in waits for the program to start
// (until then nothing was changed, but neither is there anything whole to write).
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  Module.arcadeStore.running = true;
  if (Module.arcadeStore.stopped === 'handed-over') Module.arcadePage.stopForOtherTab();
  var waiting = Module.arcadeStore.handOverWaiting;
  Module.arcadeStore.handOverWaiting = null;
  if (waiting) Module.arcadeOwner.onHandOver(waiting);
});
Module.arcadeOwner.onHandOver = function (done) {
  if (!Module.arcadeStore.running) { Module.arcadeStore.handOverWaiting = done; return; }
  Module.arcadePage.stopForOtherTab();
  Module.arcadeStore.finalWrite(function () {
    Module.arcadeStore.stopped = 'handed-over';
    Module.arcadePage.handedOver(true);
    done();
  });
};
Module.arcadeOwner.onTaken = function () {
  Module.arcadeStore.stopped = 'handed-over';
  Module.arcadePage.stopForOtherTab();
  Module.arcadePage.handedOver(false);
};

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden' && Module.calledRun) Module.arcadeStore.writeNow();
});
window.addEventListener('pagehide', function () {
  if (Module.calledRun) Module.arcadeStore.writeNow();
});
