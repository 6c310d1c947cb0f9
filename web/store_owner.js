// One writer of the settings store per browser profile: the tab that owns the store is the only
// one that runs the games and writes IndexedDB. A tab opened while another owns it waits, and
// the page offers to play here instead; taking over asks the owner to hand the store over, and
// the owner writes all it has, stops, and only then lets go, so the new owner reads the store
// after the last write of the old one.
//
// The ownership is a Web Lock ("arcade-store"), which the browser gives one tab at a time and
// takes back when the tab goes away, however it goes. The request to hand over travels on a
// BroadcastChannel of the same name. A browser without Web Locks (an older one, or a page served
// over plain http from another machine, where the browser keeps them from the page) elects the
// owner on the channel alone: a tab asks who owns the store, and owns it when no one answers in
// a moment. Without either the tab is the only writer it knows of.
//
// An owner that does not answer (a frozen tab) loses the store after kHandOverWait: its writes
// stopped when it was hidden, which is when the browser froze it, and before its frames run again
// the page asks confirm() whether the store is still its own.
Module.arcadeOwner = (function () {
  var kName = 'arcade-store';
  var kHandOverWait = 5000;
  var kAnswerWait = 400;
  var kTakeOverKey = 'arcade-take-over';
  var locks = typeof navigator !== 'undefined' && navigator.locks && typeof navigator.locks.request === 'function' ? navigator.locks : null;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(kName) : null;
  var me = Math.random().toString(36).slice(2) + '.' + Date.now().toString(36);

  var owner = {
    kind: locks ? 'locks' : channel ? 'channel' : 'none',
    owns: false,
    // Set by the page: called with a function to call once everything is written.
    onHandOver: function (done) { done(); },
    // Set by the page: the store was taken without a hand-over (this tab did not answer).
    onTaken: function () {},
  };
  var letGo = null;  // ends this tab's hold on the lock
  var granted = null;  // the continuation of the acquire or take-over that is waiting

  function post(message) {
    if (channel) channel.postMessage(Object.assign({ from: me }, message));
  }

  function own() {
    owner.owns = true;
    var next = granted;
    granted = null;
    if (next) next();
  }

  // The lock is held for as long as the promise handed back to the browser is pending. A second
  // lock, of this tab's own name and held for the tab's life, tells the browser's list of held
  // locks which holder is this tab.
  var kMine = kName + '-tab-' + me;
  function hold() {
    if (locks) locks.request(kMine, { ifAvailable: true }, function () { return new Promise(function () {}); });
    return new Promise(function (resolve) {
      letGo = resolve;
      own();
    });
  }

  function lost() {
    if (!owner.owns) return;
    owner.owns = false;
    letGo = null;
    owner.onTaken();
  }

  // A lock request; `none` is called when the lock was asked for only if free and was not.
  function lockRequest(options, none) {
    var request = locks.request(kName, options, function (lock) {
      if (lock) return hold();
      if (none) none();
      return null;
    });
    request.catch(function (e) { if (e && e.name === 'AbortError') lost(); });
  }

  // The owner answers every request at once ("handing over"), and hands over to the first tab
  // that asked; a tab asking later asks again, and is handed the store by the new owner.
  var handingTo = null;
  function handOver(to) {
    if (!owner.owns) return;
    post({ type: 'handing-over', to: to });
    if (handingTo) return;
    handingTo = to;
    owner.onHandOver(function () {
      owner.owns = false;
      if (letGo) { var release = letGo; letGo = null; release(); }
      post({ type: 'released', to: handingTo });
    });
  }

  var claimedAt = 0, outranked = false, answered = false;
  var heard = 0;  // when an owner last answered this tab's request to hand over
  if (channel) {
    channel.onmessage = function (e) {
      var m = e.data || {};
      if (m.from === me) return;
      if (m.type === 'hand-over') handOver(m.from);
      else if (m.type === 'handing-over' && m.to === me) heard = Date.now();
      else if (!locks && m.type === 'claim') {
        if (owner.owns) post({ type: 'owned' });
        // Two tabs asking at once: the earlier one (then the smaller name) wins.
        else if (claimedAt && (m.at < claimedAt || (m.at === claimedAt && m.from < me))) outranked = true;
      } else if (!locks && m.type === 'owned') answered = true;
      else if (!locks && m.type === 'released' && m.to === me && granted) own();
      else if (!locks && m.type === 'taken') lost();
    };
  }

  // Calls `ready` once this tab owns the store, or, when another tab does, `waiting` with a
  // function that takes the store over from it (the page's "play here").
  owner.acquire = function (ready, waiting) {
    var waitingHere = function () { waiting(function () { owner.takeOver(ready); }); };
    var asked = false;
    try { asked = sessionStorage.getItem(kTakeOverKey) !== null; sessionStorage.removeItem(kTakeOverKey); } catch (e) {}
    if (asked) { owner.takeOver(ready); return; }
    granted = ready;
    if (locks) {
      lockRequest({ ifAvailable: true }, function () { granted = null; waitingHere(); });
      return;
    }
    if (!channel) { own(); return; }
    claimedAt = Date.now();
    post({ type: 'claim', at: claimedAt });
    setTimeout(function () {
      claimedAt = 0;
      if (answered || outranked) { answered = outranked = false; granted = null; waitingHere(); return; }
      // No one answered: an owner that is frozen hears, when it wakes, that the store is taken.
      post({ type: 'taken' });
      own();
    }, kAnswerWait);
  };

  // Asks the owner to hand the store over, again every second until this tab owns it; calls
  // `ready` then. When no owner answered for kHandOverWait, the store is taken.
  owner.takeOver = function (ready) {
    granted = ready;
    if (!locks && !channel) { own(); return; }
    var controller = locks ? new AbortController() : null;
    if (locks) lockRequest({ signal: controller.signal });
    var since = Date.now();
    heard = 0;
    var ask = function () {
      if (owner.owns || granted !== ready) return;
      if (Date.now() - Math.max(since, heard) >= kHandOverWait) {
        if (locks) {
          controller.abort();
          lockRequest({ steal: true });
        } else {
          post({ type: 'taken' });
          own();
        }
        return;
      }
      post({ type: 'hand-over' });
      setTimeout(ask, 1000);
    };
    ask();
  };

  // Calls `then(owns)` once it is known whether this tab still owns the store: the browser's
  // locks are asked, for a tab whose lock may have been taken while it was frozen (the news of it
  // may come after the page is shown again).
  owner.confirm = function (then) {
    if (!locks || !owner.owns) { then(owner.owns); return; }
    locks.query().then(function (held) {
      var holder = function (name) { var l = held.held.filter(function (x) { return x.name === name; })[0]; return l && l.clientId; };
      var mine = holder(kMine);
      if (mine && holder(kName) !== mine) lost();
      then(owner.owns);
    }, function () { then(owner.owns); });
  };

  // The handed-over tab plays again: it starts afresh, as a new tab taking over, so that it reads
  // what the other tab wrote.
  owner.playHereAfterReload = function () {
    try { sessionStorage.setItem(kTakeOverKey, '1'); } catch (e) {}
    location.reload();
  };

  return owner;
})();
