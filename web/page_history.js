// The browser's (and the phone's) back button: from a game it returns to the launcher, and only
// from the launcher does it leave the page. Opening a game adds one entry to the page's history;
// going back pops it, which the page turns into the program's back; a game left another way
// (Escape, the on-screen back, the game's own menu) pops the entry itself, so the next back
// leaves the page.
(function () {
  var page = Module.arcadePage;
  var popping = 0;  // entries this page popped itself, whose popstate is still to come

  function inGameEntry() { return !!(history.state && history.state.arcadeGame); }

  function follow() {
    if (page.inGame && !inGameEntry()) history.pushState({ arcadeGame: true }, '');
    else if (!page.inGame && inGameEntry()) { ++popping; history.back(); }
  }
  page.sceneListeners.push(function () { if (!popping) follow(); });

  window.addEventListener('popstate', function () {
    if (popping) {
      --popping;
      follow();  // a game opened again while the entry was being popped
    } else if (page.inGame && !inGameEntry() && Module.arcadeStore.running && !page.stopped) {
      Module._arcade_page_back();
    } else {
      follow();
    }
  });
})();
