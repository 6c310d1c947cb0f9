// Two tabs of one browser profile: only one runs the games and writes the store. A second tab
// waits and offers to play here; taking over makes the first write what it has and stop, and the
// second reads the store only after that; nothing bought in either tab is lost or paid twice,
// whichever tab closes first; an owner that never answers loses the store and plays no more; two
// tabs asking at once are served in turn. The same with the browser's locks taken away (the
// fallback on the tabs' channel).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, openBrowser, watchErrors, withProfile, firstFrame, state, waitForScene, tap, frames, overlay, buySpeed, buyUnwritten, storeWritten, setHidden } from './page.mjs';

let server, url;
before(async () => { ({ server, url } = await startServer()); });
after(() => server.close());

const noLocks = () => { delete Navigator.prototype.locks; };

async function openShooter(page) {
  await tap(page, 'Canvas/StoneShooterButton');
  await waitForScene(page, 'StoneShooter');
}

// A second tab of the same browser, opened on the page; it waits for the other.
async function secondTab(context) {
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('overlay').className === 'choice', null, { timeout: 60000 });
  return { page, errors };
}

const stored = async (profile, init) => {
  const { page, errors, close } = await openBrowser({ userDataDir: profile, init });
  try {
    await firstFrame(page, url);
    assert.deepEqual(errors, []);
    return (await state(page)).stored;
  } finally { await close(); }
};

for (const [how, init, firstClosesFirst] of [['with the browser\'s locks', undefined, true], ['on the tabs\' channel alone', noLocks, false]]) {
  test(`two tabs ${how}: the second takes over after the first wrote its last purchase; both purchases kept, none paid twice`, async () => {
    await withProfile(async (profile) => {
      let last;
      {
        const { page: first, context, errors, close } = await openBrowser({ userDataDir: profile, init });
        try {
          await firstFrame(first, url);
          assert.equal(await first.evaluate(() => Module.arcadeOwner.kind), init ? 'channel' : 'locks');
          await openShooter(first);
          await buySpeed(first);
          const second = await secondTab(context);
          const waiting = await overlay(second.page);
          assert.match(waiting.message, /open in another tab/);
          assert.equal(await second.page.evaluate(() => Module.arcadePage.frames), 0, 'the waiting tab runs no game');
          assert.ok(await second.page.isVisible('#play-here'));

          // A purchase in the first tab just before the take-over that no frame has written: the
          // take-over must wait for the first tab to write it.
          await first.bringToFront();
          const inFirst = (await buyUnwritten(first)).stored;
          await second.page.bringToFront();
          await second.page.click('#play-here');
          await second.page.waitForFunction(() => Module.arcadePage.frames > 0, null, { timeout: 60000 });
          const read = (await state(second.page)).stored;
          assert.equal(read.Speed, inFirst.Speed, 'the second tab read the first tab\'s last purchase');
          assert.equal(read.CoinsCount, inFirst.CoinsCount, 'and the coins it left');

          // The first tab says so.
          const gone = await overlay(first);
          assert.ok(gone.shown && gone.kind === 'choice', 'the first tab shows what happened');
          assert.match(gone.message, /playing in another tab/);
          assert.match(gone.note, /saved/);

          await openShooter(second.page);
          const writes = (await state(second.page)).storeWrites;
          last = await buySpeed(second.page);
          await storeWritten(second.page, writes);
          assert.equal(last.Speed, inFirst.Speed + 1);
          assert.ok(last.CoinsCount < inFirst.CoinsCount, `the second purchase is paid from what the first left (${inFirst.CoinsCount} to ${last.CoinsCount})`);

          // The tabs are closed one after the other as a person closes them.
          const order = firstClosesFirst ? [first, second.page] : [second.page, first];
          for (const p of order) await p.close({ runBeforeUnload: true });
          assert.deepEqual(errors, []);
          assert.deepEqual(second.errors, []);
        } finally { await close(); }
      }
      const again = await stored(profile, init);
      assert.equal(again.Speed, last.Speed, 'every purchase is there');
      assert.equal(again.CoinsCount, last.CoinsCount, 'and the coins left after them');
    });
  });
}

for (const [how, init] of [['with the browser\'s locks', undefined], ['on the tabs\' channel alone', noLocks]]) {
  test(`an owner that never answers (a frozen tab), ${how}, loses the store after a while; shown again it plays no more`, async () => {
    await withProfile(async (profile) => {
      const { page: first, context, errors, close } = await openBrowser({ userDataDir: profile, init });
      try {
        await firstFrame(first, url);
        await openShooter(first);
        const writes = (await state(first)).storeWrites;
        const bought = await buySpeed(first);
        await storeWritten(first, writes);
        // Hidden (it writes everything), then frozen: it neither answers the request to hand over
        // nor acts on it.
        await setHidden(first, 'visibilitychange', true);
        await first.evaluate(() => { Module.arcadeOwner.onHandOver = () => {}; BroadcastChannel.prototype.postMessage = () => {}; });
        // With locks the second tab waits and then takes the store; on the channel alone no one
        // answers it, so it takes the store at once.
        const second = { page: await context.newPage() };
        second.errors = watchErrors(second.page);
        await second.page.goto(url);
        if (!init) {
          await second.page.waitForFunction(() => document.getElementById('overlay').className === 'choice', null, { timeout: 60000 });
          await second.page.click('#play-here');
        }
        await second.page.waitForFunction(() => Module.arcadePage.frames > 0, null, { timeout: 60000 });
        assert.equal((await state(second.page)).stored.Speed, bought.Speed, 'what the first tab wrote when hidden is read');
        await setHidden(first, 'visibilitychange', false);
        await first.waitForFunction(() => document.getElementById('overlay').className === 'choice');
        assert.match((await overlay(first)).note, /stopped saving/);
        const f = await frames(first);
        await first.waitForTimeout(500);
        assert.equal(await frames(first), f, 'the first tab runs no frames');
        assert.equal(await first.evaluate(() => Module.arcadeStore.stopped), 'handed-over', 'and writes nothing');
        assert.deepEqual(errors, []);
        assert.deepEqual(second.errors, []);
      } finally { await close(); }
    });
  });
}

test('two waiting tabs both asking to play: each is handed the games in turn, and one plays in the end', async () => {
  await withProfile(async (profile) => {
    const { page: first, context, errors, close } = await openBrowser({ userDataDir: profile });
    try {
      await firstFrame(first, url);
      await openShooter(first);
      const bought = await buySpeed(first);
      const waiting = [await secondTab(context), await secondTab(context)];
      await Promise.all(waiting.map((t) => t.page.click('#play-here')));
      // The one handed the games first hands them on to the other, which asks again (perhaps before
      // its own first frame): both start, and in the end one plays and the other two say so.
      for (const t of waiting) await t.page.waitForFunction(() => Module.arcadeStore.running, null, { timeout: 60000 });
      const playing = (p) => p.evaluate(() => Module.arcadeStore.running && !Module.arcadePage.stopped);
      const pages = [first, ...waiting.map((t) => t.page)];
      await first.waitForTimeout(1500);
      const states = [];
      for (const p of pages) states.push(await playing(p));
      assert.equal(states.filter(Boolean).length, 1, `one tab plays (${states})`);
      const last = pages[states.indexOf(true)];
      assert.notEqual(last, first);
      const f = await frames(last);
      await last.waitForFunction((f0) => Module.arcadePage.frames > f0 + 5, f);
      for (const p of pages) if (p !== last) assert.match((await overlay(p)).message, /playing in another tab/);
      assert.equal((await state(last)).stored.Speed, bought.Speed, 'with what the first tab bought');
      assert.deepEqual(errors, []);
      for (const t of waiting) assert.deepEqual(t.errors, []);
    } finally { await close(); }
  });
});

test('a second tab that only waited and is closed last writes nothing over the first tab\'s purchases', async () => {
  await withProfile(async (profile) => {
    let bought;
    {
      const { page: first, context, errors, close } = await openBrowser({ userDataDir: profile });
      try {
        await firstFrame(first, url);
        const second = await secondTab(context);
        await openShooter(first);
        const writes = (await state(first)).storeWrites;
        await buySpeed(first);
        bought = await buySpeed(first);
        await storeWritten(first, writes);
        await first.close({ runBeforeUnload: true });
        await second.page.close({ runBeforeUnload: true });
        assert.deepEqual(errors, []);
        assert.deepEqual(second.errors, []);
      } finally { await close(); }
    }
    const again = await stored(profile);
    assert.equal(again.Speed, bought.Speed);
    assert.equal(again.CoinsCount, bought.CoinsCount);
  });
});

test('the tab that gave the games away plays here again by taking them back, with what the other tab bought', async () => {
  await withProfile(async (profile) => {
    const { page: first, context, errors, close } = await openBrowser({ userDataDir: profile });
    try {
      await firstFrame(first, url);
      const second = await secondTab(context);
      await second.page.click('#play-here');
      await second.page.waitForFunction(() => Module.arcadePage.frames > 0, null, { timeout: 60000 });
      await openShooter(second.page);
      const bought = await buySpeed(second.page);
      await first.waitForFunction(() => document.getElementById('overlay').className === 'choice');
      // It plays no more: no frames, even when it is shown again.
      const f = await frames(first);
      await first.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
      await first.waitForTimeout(500);
      assert.equal(await frames(first), f, 'the first tab runs no frames');
      await Promise.all([first.waitForEvent('load'), first.click('#play-here')]);
      await first.waitForFunction(() => window.Module && Module.arcadePage && Module.arcadePage.frames > 0, null, { timeout: 60000 });
      assert.equal((await state(first)).stored.Speed, bought.Speed, 'the first tab reads what the second bought');
      await second.page.waitForFunction(() => document.getElementById('overlay').className === 'choice');
      assert.match((await overlay(second.page)).message, /playing in another tab/);
      assert.deepEqual(errors, []);
      assert.deepEqual(second.errors, []);
    } finally { await close(); }
  });
});
