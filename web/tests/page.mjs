// Helpers for the browser tests: Debian's chromium, headless, driven by playwright-core, on a
// page served from the build by web/serve.mjs.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { serve } from '../serve.mjs';

const require = createRequire(`${process.env.ARCADE_PLAYWRIGHT}/`);
const { chromium } = require('playwright-core');

const executablePath = process.env.ARCADE_CHROMIUM || '/usr/lib/chromium/chromium';
// WebGL through the CPU renderer: there is no GPU here.
const gpuArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

export async function startServer() {
  if (!process.env.ARCADE_WEB_PAGE) throw new Error('ARCADE_WEB_PAGE names the built page folder');
  return serve(process.env.ARCADE_WEB_PAGE);
}

// A browser with one page; `errors` collects console errors and uncaught exceptions.
// userDataDir: a profile folder kept between launches (IndexedDB included); init: a script run in
// every page of the browser before the page's own; isMobile: a phone's browser (touch, no
// scroll bars, the viewport's meta tag followed).
export async function openBrowser({ userDataDir, args = [], viewport = { width: 450, height: 800 }, hasTouch = false, isMobile = false, init } = {}) {
  const options = { executablePath, headless: true, args: [...gpuArgs, ...args], viewport, hasTouch, isMobile };
  let browser = null, context;
  if (userDataDir) {
    context = await chromium.launchPersistentContext(userDataDir, options);
  } else {
    browser = await chromium.launch(options);
    context = await browser.newContext({ viewport, hasTouch, isMobile });
  }
  if (init) await context.addInitScript(init);
  const page = context.pages()[0] || await context.newPage();
  const errors = watchErrors(page);
  const close = async () => { await context.close(); if (browser) await browser.close(); };
  return { page, context, errors, close };
}

// The console errors and uncaught exceptions of a page, as they come.
export function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  return errors;
}

// A profile folder for a test, removed after it.
export async function withProfile(body) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-profile-'));
  try { return await body(profile); } finally { fs.rmSync(profile, { recursive: true, force: true }); }
}

// What the page's overlay says, and whether it asks the player something (another tab has the
// games), when it is shown.
export const overlay = (page) => page.evaluate(() => {
  const o = document.getElementById('overlay');
  return { shown: getComputedStyle(o).display !== 'none', kind: o.className, message: document.getElementById('message').textContent,
    note: document.getElementById('note').textContent };
});

// The stone shooter's speed upgrade: bought with a tap, once the store holds it. Returns the
// stored values after the purchase.
export const kUpgrade = 'Canvas/Upgrade/TabsHolder/Panel/UpgradeButton';
export async function buySpeed(page) {
  const before = (await state(page)).stored.Speed ?? 1;
  await tap(page, kUpgrade);
  await page.waitForFunction((b) => (Module.arcadePage.state().stored.Speed ?? 1) > b, before);
  return (await state(page)).stored;
}

// Waits until the program asked for a write to IndexedDB after `writes` (its count before) and
// every write asked for has ended.
export async function storeWritten(page, writes) {
  await page.waitForFunction((w) => Module.arcadePage.state().storeWrites > w && !Module.arcadeStore.writing && !Module.arcadeStore.again, writes);
}

export async function firstFrame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.arcadePage && Module.arcadePage.frames > 0, null, { timeout: 60000 });
}

export const state = (page) => page.evaluate(() => Module.arcadePage.state());

// Waits for the scene and a few of its frames, so its screen is laid out and listening.
export async function waitForScene(page, name, timeout = 20000) {
  await page.waitForFunction((n) => Module.arcadePage.state().scene === n, name, { timeout });
  const f = await frames(page);
  await page.waitForFunction((f0) => Module.arcadePage.frames > f0 + 10, f, { timeout });
}

export async function locate(page, path) {
  const at = await page.evaluate((p) => Module.arcadePage.locate(p), path);
  if (!at) throw new Error(`${path} is not on screen`);
  return at;
}

// A mouse click (or a finger's tap) where a person would press the object.
export async function tap(page, path, { touch = false } = {}) {
  const { x, y } = await locate(page, path);
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

export const sceneTree = (page) => page.evaluate(() => Module.arcadePage.scene());

// The object at a slash-separated path in the live scene tree.
export async function sceneObject(page, path) {
  return findObject(await sceneTree(page), path);
}

export function findObject(tree, path) {
  let list = tree.objects, found = null;
  for (const name of path.split('/')) {
    found = (list || []).find((o) => o.name === name);
    if (!found) return null;
    list = found.children;
  }
  return found;
}

export const frames = (page) => page.evaluate(() => Module.arcadePage.frames);

// A purchase no frame has written: two purchases in quick succession (the first one's write
// goes out at once, the second waits out the write interval), the frames stopped (as a frozen or
// dying tab's are) in the animation frame that sees the second, so that no frame writes it. Tried
// again if the machine was too slow to tap twice inside the interval. Returns the state with the
// second purchase, its frames stopped; throws when no attempt came inside the interval.
export async function buyUnwritten(page) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const before = (await state(page)).stored.Speed ?? 1;
    const at = await locate(page, kUpgrade);
    await page.mouse.click(at.x, at.y);
    await page.waitForFunction((b) => (Module.arcadePage.state().stored.Speed ?? 1) > b, before);
    const writes = (await state(page)).storeWrites;
    await page.mouse.click(at.x, at.y);
    const seen = await (await page.waitForFunction((b) => {
      const s = Module.arcadePage.state();
      if ((s.stored.Speed ?? 1) <= b + 1) return false;
      Module.pauseMainLoop();
      return s;
    }, before)).jsonValue();
    const f = await frames(page);
    await page.waitForTimeout(500);
    if (await frames(page) !== f) throw new Error('frames ran after the main loop was paused');
    if (seen.storeWrites === writes) return seen;
    await page.evaluate(() => Module.resumeMainLoop());
  }
  throw new Error('the second purchase never came inside the write interval');
}

// Hiding the page as the browser does it: headless chromium never hides a page itself (not for a
// tab behind another, nor for a minimised window), so the document's visibility is set as the
// browser sets it and the browser's own events are sent: a tab going to the background
// (visibilitychange), a page put away (pagehide, then pageshow) or frozen (freeze, then resume).
export const hideWays = {
  visibilitychange: { hide: ['visibilitychange'], show: ['visibilitychange'] },
  pagehide: { hide: ['visibilitychange', 'pagehide'], show: ['visibilitychange', 'pageshow'] },
  freeze: { hide: ['freeze'], show: ['resume'] },
};
export async function setHidden(page, way, hidden) {
  const events = hidden ? hideWays[way].hide : hideWays[way].show;
  await page.evaluate(([h, names]) => {
    const visibility = names.includes('visibilitychange') ? (h ? 'hidden' : 'visible') : document.visibilityState;
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibility });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => visibility === 'hidden' });
    for (const name of names) {
      const target = name === 'pagehide' || name === 'pageshow' ? window : document;
      target.dispatchEvent(name.startsWith('page') ? new PageTransitionEvent(name, { persisted: true }) : new Event(name));
    }
  }, [hidden, events]);
}

