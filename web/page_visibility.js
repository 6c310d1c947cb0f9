// A hidden page is paused and silent. When the page is hidden (another tab, the phone's home
// screen, a locked screen), put away (pagehide) or frozen by the browser, the frames stop, the
// game hears that the application lost the focus (the engine's own pause) and the audio context
// is suspended; when it is shown again all three come back. While a game (not the launcher) is
// played on a shown page, a screen wake lock keeps the phone's screen on; it is let go when the
// page is hidden, the launcher is back, or another tab took the games.
(function () {
  var page = Module.arcadePage;
  var hidden = false;
  var wakeLock = null, asking = false;

  function audio() { return Module.SDL2 && Module.SDL2.audioContext; }
  function running() { return Module.arcadeStore.running && !page.stopped; }

  function keepAwake() {
    var wanted = page.inGame && !hidden && !page.stopped;
    if (!wanted) {
      if (wakeLock) { var lock = wakeLock; wakeLock = null; lock.release().catch(function () {}); }
      return;
    }
    if (wakeLock || asking || !navigator.wakeLock) return;
    asking = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      asking = false;
      wakeLock = lock;
      lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
      keepAwake();  // in case the page was hidden or left the game meanwhile
    }, function () { asking = false; });
  }
  page.sceneListeners.push(keepAwake);
  page.wakeLocked = function () { return wakeLock !== null; };

  function hide() {
    if (hidden) return;
    hidden = true;
    if (running()) {
      Module.pauseMainLoop();
      Module._arcade_page_focus(0);
    }
    if (audio()) audio().suspend();
    keepAwake();
  }
  // Shown again: the games go on only once it is certain the store is still this tab's (another
  // tab may have taken it while this one was frozen).
  function show() {
    if (!hidden || document.visibilityState !== 'visible') return;
    hidden = false;
    Module.arcadeOwner.confirm(function () {
      if (hidden || !running()) return;
      Module._arcade_page_focus(1);
      Module.resumeMainLoop();
      if (audio()) audio().resume();
      keepAwake();
    });
  }
  page.hidden = function () { return hidden; };

  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') hide(); else show(); });
  window.addEventListener('pagehide', hide);
  document.addEventListener('freeze', hide);
  window.addEventListener('pageshow', show);
  document.addEventListener('resume', show);
  // A page that starts hidden (opened in the background) starts paused.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () { if (document.visibilityState === 'hidden') hide(); });
})();
