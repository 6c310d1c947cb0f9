// The page on a phone (a 390 x 844 touch screen unless a case says otherwise): the games use an
// upright screen up to 9:22 whole, a sideways touch screen is asked to turn upright, the first
// tap asks for the whole screen, the back button goes from a game to the launcher and leaves the
// page only from there, a hidden page is paused and silent, the screen stays on while a game is
// played, and the game's vibration reaches the phone.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, openBrowser, firstFrame, state, waitForScene, tap, frames, sceneObject, hideWays, setHidden } from './page.mjs';

let server, url;
before(async () => { ({ server, url } = await startServer()); });
after(() => server.close());

const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };

// The part of the window the games get, as the native window's rule says: an upright window from
// 9:16 to 9:22 whole, a wider one its 9:16 box, a taller one its 9:22 box, each centred.
for (const [width, height, expected] of [
  [390, 844, { x: 0, y: 0, width: 390, height: 844 }],
  [360, 640, { x: 0, y: 0, width: 360, height: 640 }],
  [360, 880, { x: 0, y: 0, width: 360, height: 880 }],
  [360, 960, { x: 0, y: 40, width: 360, height: 880 }],
  [1200, 700, { x: 403, y: 0, width: 394, height: 700 }],
]) {
  test(`a ${width} x ${height} window shows the games in ${expected.width} x ${expected.height}, and a tap lands where it is drawn`, async () => {
    const touch = width < height;
    const { page, errors, close } = await openBrowser({ viewport: { width, height }, hasTouch: touch, isMobile: touch });
    try {
      await firstFrame(page, url);
      await page.waitForTimeout(300);
      const s = await state(page);
      assert.deepEqual(s.canvas, { width, height }, 'the canvas is the whole window');
      assert.deepEqual(s.area, expected);
      assert.equal(await page.isVisible('#turn'), false, 'no hint to turn');
      await tap(page, 'Canvas/StoneShooterButton', { touch });
      await waitForScene(page, 'StoneShooter');
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });
}

test('a sideways touch screen is asked to turn upright; a sideways desktop window is not', async () => {
  for (const touch of [true, false]) {
    const { page, close } = await openBrowser({ viewport: { width: 844, height: 390 }, hasTouch: touch, isMobile: touch });
    try {
      await firstFrame(page, url);
      assert.equal(await page.isVisible('#turn'), touch);
      if (touch) {
        assert.match(await page.textContent('#turn'), /Turn your phone upright/);
        await page.setViewportSize({ width: 390, height: 844 });
        await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none');
        await page.waitForFunction(() => Module.arcadePage.state().area.width === 390);
      }
    } finally { await close(); }
  }
});

test('the first tap of a finger asks for the whole screen; a mouse click does not', async () => {
  for (const touch of [false, true]) {
    const { page, errors, close } = await openBrowser(touch ? phone : {});
    try {
      await firstFrame(page, url);
      await tap(page, 'Canvas/StoneShooterButton', { touch });
      await waitForScene(page, 'StoneShooter');
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => document.fullscreenElement !== null), touch);
      assert.deepEqual(errors, []);
    } finally { await close(); }
  }
});

// Back from a game: the game's scene, what opens it, and the way there from its first screen.
const stoneShooter = { button: 'Canvas/StoneShooterButton', scene: 'StoneShooter', deeper: null };
const campaign = {
  button: 'Canvas/CampaignButton', scene: 'ZURA - dazevuz',
  deeper: async (page) => { await tap(page, 'Canvas/Pages/Start page/Continue', { touch: true }); await waitForScene(page, 'Main'); },
};

// A page opened after another, so that leaving it shows.
async function openAfterBlank(options) {
  const browser = await openBrowser(options);
  await browser.page.goto(`${url}?first`);
  await browser.page.goto('about:blank');
  await firstFrame(browser.page, url);
  return browser;
}

const back = (page) => page.evaluate(() => history.back());
async function leavesOnBack(page) {
  await back(page);
  await page.waitForURL('about:blank');
}

for (const game of [stoneShooter, campaign]) {
  test(`${game.scene}: the back button returns to the launcher${game.deeper ? ' from a later screen' : ''}, and from there leaves the page`, async () => {
    const { page, errors, close } = await openAfterBlank(phone);
    try {
      await tap(page, game.button, { touch: true });
      await waitForScene(page, game.scene);
      if (game.deeper) await game.deeper(page);
      await back(page);
      await waitForScene(page, 'Launcher');
      assert.equal(page.url(), url, 'still on the page');
      // A game opened again and left with Escape: the next back leaves the page.
      await tap(page, game.button, { touch: true });
      await waitForScene(page, game.scene);
      await page.keyboard.press('Escape');
      await waitForScene(page, 'Launcher');
      await page.waitForTimeout(200);
      await leavesOnBack(page);
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });
}

// The on-screen back control (the shell's, apps/back_control.h), tapped as a finger would.
for (const game of [stoneShooter, campaign]) {
  test(`${game.scene}: a tap on the on-screen back control returns to the launcher, and the back button then leaves the page`,
    async () => {
      const { page, errors, close } = await openAfterBlank(phone);
      try {
        await tap(page, game.button, { touch: true });
        await waitForScene(page, game.scene);
        if (game.deeper) await game.deeper(page);
        await tap(page, 'BackControl/Button', { touch: true });
        await waitForScene(page, 'Launcher');
        await page.waitForTimeout(200);
        await leavesOnBack(page);
        assert.deepEqual(errors, []);
      } finally { await close(); }
    });
}

// The browser's wake lock, watched: every request and release is logged, the lock handed back
// is a stand-in (headless chromium has no screen to keep on).
const watchWakeLock = () => {
  window.wakeLog = [];
  Object.defineProperty(navigator, 'wakeLock', {
    configurable: true,
    value: {
      request: (type) => {
        window.wakeLog.push('request ' + type);
        const lock = new EventTarget();
        lock.released = false;
        lock.release = async () => {
          if (lock.released) return;
          lock.released = true;
          window.wakeLog.push('release');
          lock.dispatchEvent(new Event('release'));
        };
        return Promise.resolve(lock);
      },
    },
  });
};

for (const way of Object.keys(hideWays)) {
  test(`hidden (${way}): the frames stop, the game pauses, the sound is suspended and the screen may sleep; shown: all come back`, async () => {
    const { page, errors, close } = await openBrowser({ ...phone, init: watchWakeLock });
    try {
      await firstFrame(page, url);
      await tap(page, 'Canvas/StoneShooterButton', { touch: true });
      await waitForScene(page, 'StoneShooter');
      await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running');
      await page.waitForFunction(() => Module.arcadePage.wakeLocked());
      // The game's pause: the application hears it lost the focus.
      const focused = async () => (await state(page)).focused;
      assert.equal(await focused(), true);
      await setHidden(page, way, true);
      const f = await frames(page);
      await page.waitForTimeout(600);
      assert.equal(await frames(page), f, 'no frames while hidden');
      assert.equal(await focused(), false, 'the game is paused');
      assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended');
      assert.equal(await page.evaluate(() => Module.arcadePage.wakeLocked()), false, 'the wake lock is let go');
      await setHidden(page, way, false);
      await page.waitForFunction((f0) => Module.arcadePage.frames > f0 + 5, f);
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running');
      await page.waitForFunction(() => Module.arcadePage.wakeLocked());
      assert.equal(await focused(), true, 'the game goes on');
      assert.deepEqual(await page.evaluate(() => window.wakeLog), ['request screen', 'release', 'request screen']);
      // The launcher needs no screen kept on.
      await page.keyboard.press('Escape');
      await waitForScene(page, 'Launcher');
      assert.equal(await page.evaluate(() => Module.arcadePage.wakeLocked()), false);
      assert.deepEqual(errors, []);
    } finally { await close(); }
  });
}

test('the game over of the stone shooter vibrates the phone', async () => {
  const { page, errors, close } = await openBrowser({ ...phone, init: () => { window.vibrations = []; navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; }; } });
  try {
    await firstFrame(page, url);
    await tap(page, 'Canvas/StoneShooterButton', { touch: true });
    await waitForScene(page, 'StoneShooter');
    // The finger goes down on the "drag to move" hint, which starts the game, and stays still
    // until a stone reaches the cannon.
    await tap(page, 'Canvas/Menu/FingerBase', { touch: true });
    assert.deepEqual(await page.evaluate(() => window.vibrations), [], 'nothing before the game is over');
    await page.waitForFunction(() => Module.arcadePage.scene().objects.find((o) => o.name === 'Canvas').children.find((o) => o.name === 'GameOver').active, null, { timeout: 120000 });
    assert.deepEqual(await page.evaluate(() => window.vibrations), [400], 'one default vibration');
    assert.ok((await sceneObject(page, 'Canvas/GameOver')).active);
    assert.deepEqual(errors, []);
  } finally { await close(); }
});
