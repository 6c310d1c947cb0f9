// A browser that keeps nothing for the page: without IndexedDB, or with one that refuses to
// open, the games start from nothing and play, and one lasting line says progress will not be
// kept; the site's data cleared while the games run: the page says once that progress can no
// longer be saved, and play goes on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, openBrowser, withProfile, firstFrame, state, waitForScene, tap, frames, buySpeed } from './page.mjs';

let server, url;
before(async () => { ({ server, url } = await startServer()); });
after(() => server.close());

const notice = (page) => page.evaluate(() => {
  const n = document.getElementById('notice');
  return getComputedStyle(n).display === 'none' ? null : n.textContent;
});

for (const [how, init] of [
  ['has no IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); }],
  ['refuses to open IndexedDB', () => { IDBFactory.prototype.open = function () { throw new DOMException('not here', 'SecurityError'); }; }],
]) {
  test(`a browser that ${how}: the games play from nothing and the page says progress will not be kept`, async () => {
    const { page, errors, close } = await openBrowser({ init });
    try {
      await firstFrame(page, url);
      assert.match(await notice(page) ?? '', /^Progress will not be kept this time/);
      await tap(page, 'Canvas/StoneShooterButton');
      await waitForScene(page, 'StoneShooter');
      assert.deepEqual((await state(page)).stored, {}, 'nothing was stored before');
      const bought = await buySpeed(page);
      assert.equal(bought.Speed, 2, 'a purchase works for this visit');
      await page.waitForTimeout(500);
      assert.match(await notice(page) ?? '', /^Progress will not be kept this time/, 'the line stays, over any status');
      assert.equal(await page.evaluate(() => Module.arcadeStore.written), 0, 'nothing was written');
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });
}

test('the site\'s data cleared while the games run: said once, and play goes on', async () => {
  await withProfile(async (profile) => {
    const { page, errors, close } = await openBrowser({ userDataDir: profile });
    try {
      await firstFrame(page, url);
      await tap(page, 'Canvas/StoneShooterButton');
      await waitForScene(page, 'StoneShooter');
      await buySpeed(page);
      assert.equal(await notice(page), null, 'nothing to say while the store is kept');
      const warnings = [];
      page.on('console', (m) => { if (m.type() === 'warning' && /no longer be saved/.test(m.text())) warnings.push(m.text()); });
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'all' });
      const bought = await buySpeed(page);
      await page.waitForFunction(() => getComputedStyle(document.getElementById('notice')).display !== 'none');
      assert.match(await notice(page), /^Progress can no longer be saved/);
      await buySpeed(page);
      const f = await frames(page);
      await page.waitForTimeout(500);
      assert.ok(await frames(page) > f, 'the game goes on');
      assert.equal((await state(page)).stored.Speed, bought.Speed + 1, 'and its purchases count for this visit');
      assert.equal(warnings.length, 1, 'said once');
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });
});
