// The page in headless chromium: it loads clean behind a bar that follows the downloads, each
// game opens from the launcher by mouse and by touch, the stone shooter plays by dragging, the
// campaign reaches a battle, an upgrade bought is still there after the browser was closed and
// opened again on the same profile (and one the frames had not yet written is written when the tab
// closes), sound waits for the first tap, and a browser that cannot run the games says why. The
// screen's shape is phone.test.mjs's.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer, openBrowser, firstFrame, state, waitForScene, tap, locate, sceneObject, sceneTree, findObject, frames, buyUnwritten, kUpgrade } from './page.mjs';

let server, url;
before(async () => { ({ server, url } = await startServer()); });
after(() => server.close());

const kSpeedValue = 'Canvas/Upgrade/TabsHolder/Panel/Value';

test('the launcher loads behind a loading bar, with no console errors, one frame per animation frame', async () => {
  const { page, errors, close } = await openBrowser();
  try {
    await firstFrame(page, url);
    const firstFrameMs = await page.evaluate(() => Module.arcadePage.firstFrameMs);
    assert.equal(await page.evaluate(() => document.getElementById('fill').style.width), '100%', 'the loading bar filled');
    assert.equal(await page.evaluate(() => document.getElementById('overlay').style.display), 'none', 'the bar is gone');
    assert.equal((await state(page)).scene, 'Launcher');
    const f0 = await frames(page), t0 = Date.now();
    await page.waitForTimeout(3000);
    const fps = ((await frames(page)) - f0) / ((Date.now() - t0) / 1000);
    assert.ok(fps > 5, `frames keep coming (${fps.toFixed(1)} per second)`);
    console.log(`first frame ${firstFrameMs.toFixed(0)} ms after the page's script started; ${fps.toFixed(1)} frames per second`);
    assert.deepEqual(errors, []);
  } finally { await close(); }
});

test('on a slow connection the bar grows with both downloads and is full only when they are in', async () => {
  const { page, errors, close } = await openBrowser();
  try {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20, downloadThroughput: 2e6, uploadThroughput: 2e6 });
    // The bar's width as the page shows it, read every 50 ms from the start.
    await page.addInitScript(() => {
      window.barSeen = [];
      const timer = setInterval(() => {
        const fill = document.getElementById('fill');
        if (fill) window.barSeen.push([performance.now(), parseFloat(fill.style.width) || 0]);
        if (window.Module && Module.arcadePage && Module.arcadePage.frames > 0) clearInterval(timer);
      }, 50);
    });
    await firstFrame(page, url);
    const { seen, ends } = await page.evaluate(() => ({
      seen: window.barSeen,
      ends: performance.getEntriesByType('resource').filter((e) => /\.(wasm|data)$/.test(e.name)).map((e) => e.responseEnd),
    }));
    assert.equal(ends.length, 2, 'the code and the assets were downloaded');
    const widths = seen.map(([, w]) => w);
    assert.ok(widths.every((w, i) => i === 0 || w >= widths[i - 1]), 'the bar never goes back');
    assert.ok(new Set(widths.filter((w) => w > 0 && w < 100)).size >= 3, `it grows in steps (${[...new Set(widths)].map((w) => w.toFixed(0)).join(' ')})`);
    const full = seen.find(([, w]) => w >= 100);
    assert.ok(full && full[0] >= Math.max(...ends) - 50, 'it is full only once both downloads are in');
    assert.deepEqual(errors, []);
  } finally { await close(); }
});

for (const [button, scene, touch] of [['Canvas/StoneShooterButton', 'StoneShooter', false], ['Canvas/CampaignButton', 'ZURA - dazevuz', true]]) {
  test(`a ${touch ? 'tap' : 'click'} on ${button} opens ${scene}, and Escape returns to the launcher`, async () => {
    const { page, errors, close } = await openBrowser({ hasTouch: touch });
    try {
      await firstFrame(page, url);
      await tap(page, button, { touch });
      await waitForScene(page, scene);
      await page.keyboard.press('Escape');
      await waitForScene(page, 'Launcher');
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });
}

// The components of every object in a scene tree, children included.
function* components(objects) {
  for (const o of objects || []) {
    if (o.active === false) continue;
    for (const c of o.components) yield [o, c];
    yield* components(o.children);
  }
}

// How fast the cannon's bullets fly, as the game's bullet template says (the pooled bullets are
// not part of the scene tree).
const bulletTemplate = JSON.parse(fs.readFileSync(new URL('../../assets/templates/stone_shooter/pool/bullet.json', import.meta.url)));
const bulletSpeed = Math.hypot(...[...components([bulletTemplate.root])].find(([, c]) => c.type === 'Quarrix::Bullet')[1]._bulletVelocity);

// Where a player keeps the finger to hit the lowest falling stone: under the point it will have
// reached when a bullet leaving the muzzle now gets to its height (null with nothing falling).
function aimAt(tree) {
  let lowest = null;
  for (const [o, c] of components(tree.objects)) {
    const body = c.type === 'RigidBody2D' && c.bodyType === 'Dynamic' && o.components.some((k) => k.type === 'Quarrix::Stone');
    if (body && (!lowest || o.position[1] < lowest.o.position[1])) lowest = { o, v: c.velocity };
  }
  if (!lowest) return null;
  const muzzleY = findObject(tree, 'Player').position[1];
  const t = Math.max(0, lowest.o.position[1] - muzzleY) / bulletSpeed;
  return [lowest.o.position[0] + lowest.v[0] * (t + 0.1), muzzleY];  // 0.1 s: this loop's own delay
}

test('stone shooter: a drag moves the cannon and play scores', async () => {
  const { page, errors, close } = await openBrowser();
  try {
    await firstFrame(page, url);
    await tap(page, 'Canvas/StoneShooterButton');
    await waitForScene(page, 'StoneShooter');
    const box = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return { x: r.left, w: r.width }; });
    const at = (fx) => box.x + fx * box.w;
    const cannonX = async () => (await sceneObject(page, 'Player')).position[0];
    const text = (tree, path) => findObject(tree, path).components.find((c) => c.type === 'Text').text;
    // The finger goes down on the menu's "drag to move" hint, which starts the game, and drags.
    let hint = await locate(page, 'Canvas/Menu/FingerBase');
    const start = await cannonX();
    await page.mouse.move(hint.x, hint.y);
    await page.mouse.down();
    await page.mouse.move(at(0.2), hint.y, { steps: 10 });
    await page.waitForTimeout(500);
    const left = await cannonX();
    assert.ok(left < start - 0.1, `dragging left moves the cannon left (${start} to ${left})`);
    await page.mouse.move(at(0.8), hint.y, { steps: 20 });
    await page.waitForTimeout(500);
    const right = await cannonX();
    assert.ok(right > left + 0.1, `dragging right moves it right (${left} to ${right})`);
    // Keep the finger down and steer under the lowest stone, as a player does, until the score
    // moves; after a lost game, tap to play again and press the hint once more.
    let score = 0, games = 1;
    for (let i = 0; i < 600 && score === 0 && games <= 5; ++i) {
      const tree = await sceneTree(page);
      score = Number(text(tree, 'Canvas/Game/Score')) || 0;
      if (findObject(tree, 'Canvas/GameOver').active) {
        await page.mouse.up();
        await page.waitForTimeout(500);
        await tap(page, 'Canvas/GameOver/Again');
        await page.waitForFunction(() => Module.arcadePage.scene().objects.find((o) => o.name === 'Canvas').children.find((o) => o.name === 'Menu').active);
        await page.waitForTimeout(500);
        hint = await locate(page, 'Canvas/Menu/FingerBase');
        await page.mouse.move(hint.x, hint.y);
        await page.mouse.down();
        ++games;
        continue;
      }
      const target = aimAt(tree);
      if (target) {
        const finger = await page.evaluate(([x, y]) => Module.arcadePage.screenOf(x, y), target);
        await page.mouse.move(finger.x, hint.y);
      }
      await page.waitForTimeout(30);
    }
    await page.mouse.up();
    assert.ok(score > 0, `breaking stones scores (${games} games played)`);
    assert.deepEqual(errors, []);
  } finally { await close(); }
});

test('campaign: the menu opens and a battle starts', async () => {
  const { page, errors, close } = await openBrowser();
  try {
    await firstFrame(page, url);
    await tap(page, 'Canvas/CampaignButton');
    await waitForScene(page, 'ZURA - dazevuz');
    await tap(page, 'Canvas/Pages/Start page/Continue');
    await waitForScene(page, 'Main');
    await page.waitForTimeout(1000);
    await locate(page, 'Canvas/HUD/B1');  // the battle's upgrade buttons are on screen
    assert.deepEqual(errors, []);
  } finally { await close(); }
});

test('an upgrade bought survives closing and reopening the browser with the same profile', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-profile-'));
  try {
    let bought;
    {
      const { page, errors, close } = await openBrowser({ userDataDir: profile });
      try {
        await firstFrame(page, url);
        await tap(page, 'Canvas/StoneShooterButton');
        await waitForScene(page, 'StoneShooter');
        const before = (await state(page)).stored.Speed ?? 1;
        const writes = await page.evaluate(() => Module.arcadeStore.written);
        await tap(page, kUpgrade);
        await page.waitForFunction((b) => (Module.arcadePage.state().stored.Speed ?? 1) > b, before);
        bought = (await state(page)).stored.Speed;
        // The frame that committed the purchase asks for a write to IndexedDB: wait for it.
        await page.waitForFunction((w) => Module.arcadeStore.written > w && !Module.arcadeStore.writing, writes);
        assert.deepEqual(errors, []);
      } finally { await close(); }
    }
    const { page, errors, close } = await openBrowser({ userDataDir: profile });
    try {
      await firstFrame(page, url);
      assert.equal((await state(page)).stored.Speed, bought, 'the store read back from IndexedDB holds the purchase');
      await tap(page, 'Canvas/StoneShooterButton');
      await waitForScene(page, 'StoneShooter');
      await page.waitForTimeout(300);
      const label = (await sceneObject(page, kSpeedValue)).components.find((c) => c.type === 'Text').text;
      assert.notEqual(label, '1bps', 'the menu shows the bought speed');
      assert.deepEqual(errors, []);
    } finally { await close(); }
  } finally { fs.rmSync(profile, { recursive: true, force: true }); }
});

test('a purchase still waiting for its write when the tab closes is written by the close', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-profile-'));
  try {
    let bought = null;
    {
      const { page, errors, close } = await openBrowser({ userDataDir: profile });
      try {
        await firstFrame(page, url);
        await tap(page, 'Canvas/StoneShooterButton');
        await waitForScene(page, 'StoneShooter');
        // Only the tab's close can write this one.
        bought = (await buyUnwritten(page)).stored.Speed;
        assert.deepEqual(errors, []);
        // The tab is closed as a person closes it, and the browser after it is gone.
        const gone = new Promise((resolve) => page.once('close', resolve));
        await page.close({ runBeforeUnload: true });
        await gone;
      } finally { await close(); }
    }
    const { page, close } = await openBrowser({ userDataDir: profile });
    try {
      await firstFrame(page, url);
      assert.equal((await state(page)).stored.Speed, bought, 'the close wrote the purchase no frame had written');
    } finally { await close(); }
  } finally { fs.rmSync(profile, { recursive: true, force: true }); }
});

test('sound starts with the first tap', async () => {
  const { page, errors, close } = await openBrowser();
  try {
    await firstFrame(page, url);
    // A browser a person uses holds a page's audio until a gesture; headless chromium never
    // does, so the test holds it as they would.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended', 'frames alone start no sound');
    await tap(page, 'Canvas/StoneShooterButton');
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running');
    assert.deepEqual(errors, []);
  } finally { await close(); }
});

// WebGL turned off by the browser's own switch; WebAssembly taken away before the page's scripts run.
for (const [what, args, script] of [['WebGL', ['--disable-webgl', '--disable-3d-apis'], null],
  ['WebAssembly', [], () => { delete window.WebAssembly; }]]) {
  test(`a browser without ${what} is told so`, async () => {
    const { page, close } = await openBrowser({ args });
    try {
      if (script) await page.addInitScript(script);
      await page.goto(url);
      await page.waitForFunction(() => document.getElementById('overlay').className === 'failed');
      const message = await page.evaluate(() => document.getElementById('message').textContent);
      assert.match(message, new RegExp(`${what} is missing`));
      assert.equal(await page.evaluate(() => typeof window.Module), 'undefined', 'the program was not started');
    } finally { await close(); }
  });
}
