// Installing and playing offline, from the static folder: the browser finds nothing missing to
// install the page, a second visit plays with the network gone, and a new build reaches a player
// as a whole version, never mixed with the files of the one that tab started with.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from '../serve.mjs';
import { writeSite } from '../site.mjs';
import { openBrowser, firstFrame, state, waitForScene, tap } from './page.mjs';

const site = process.env.ARCADE_WEB_PAGE;
if (!site) throw new Error('ARCADE_WEB_PAGE names the built static folder');

let server, url;
before(async () => { ({ server, url } = await serve(site)); });
after(() => server.close());

// Waits until the service worker controls the page and its version's cache is complete.
async function offlineReady(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    }
    const names = await caches.keys();
    return { script: registration.active.scriptURL, caches: names };
  });
}

// The version a service worker script carries.
const versionOf = (worker) => /const version = "([0-9a-f]{16})"/.exec(worker)[1];
// A browser that stops answering fails its test instead of holding the run.
const kTimeout = { timeout: 180000 };

test('the browser reports nothing missing to install the page, and the manifest\'s icons are the sizes it says', kTimeout, async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  for (const icon of manifest.icons) {
    const png = fs.readFileSync(path.join(site, icon.src));
    const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    assert.equal(`${w}x${h}`, icon.sizes, icon.src);
  }
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon');
  // A profile of its own: nothing installs in a private window.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-profile-'));
  const { page, errors, close } = await openBrowser({ userDataDir: profile });
  try {
    await firstFrame(page, url);
    await offlineReady(page);
    const cdp = await page.context().newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { url: manifestUrl, errors: manifestErrors } = await cdp.send('Page.getAppManifest');
    assert.match(manifestUrl, /manifest\.webmanifest$/);
    assert.deepEqual(manifestErrors, []);
    assert.deepEqual(errors, []);
  } finally {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('a second visit plays offline from the service worker', kTimeout, async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-profile-'));
  try {
    {
      const { page, errors, close } = await openBrowser({ userDataDir: profile });
      try {
        await firstFrame(page, url);
        const ready = await offlineReady(page);
        const version = versionOf(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'));
        assert.deepEqual(ready.caches, [`arcade-${version}`], 'one cache, of the served version');
        assert.deepEqual(errors, []);
      } finally { await close(); }
    }
    const { page, errors, close } = await openBrowser({ userDataDir: profile, hasTouch: true });
    try {
      await page.context().setOffline(true);
      // The query is the player's own (a shortcut with arguments): the same page answers it.
      await firstFrame(page, `${url}?args=`);
      const fromWorker = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((e) => /index\.(wasm|data|js)$/.test(e.name)).map((e) => e.workerStart > 0));
      assert.deepEqual(fromWorker, [true, true, true], 'the code, the assets and the script came from the worker');
      assert.equal((await state(page)).scene, 'Launcher');
      await tap(page, 'Canvas/StoneShooterButton', { touch: true });
      await waitForScene(page, 'StoneShooter');
      assert.deepEqual(errors, []);
    } finally { await close(); }
  } finally { fs.rmSync(profile, { recursive: true, force: true }); }
});

test('a new build reaches an open tab only once it is closed, and then as a whole', kTimeout, async () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-site-'));
  const profile = path.join(tmp, 'profile');
  const own = await serve(path.join(tmp, 'site'));
  try {
    // The build's own inputs again, as site.mjs reads them, from the served folder.
    const page1 = path.join(tmp, 'page');
    const icons = path.join(tmp, 'icons');
    fs.mkdirSync(page1);
    fs.mkdirSync(icons);
    const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8')
      .replace(/var partSizes = \[\d+,\d+\];/, 'var partSizes = /*@PART_SIZES@*/null;');
    fs.writeFileSync(path.join(page1, 'index.html'), html);
    for (const f of ['index.js', 'index.wasm', 'index.data']) fs.copyFileSync(path.join(site, f), path.join(page1, f));
    for (const f of fs.readdirSync(path.join(site, 'icons'))) fs.copyFileSync(path.join(site, 'icons', f), path.join(icons, f));
    const v1 = await writeSite(page1, icons, path.join(tmp, 'site'), { compress: false });
    let v2;

    const first = await openBrowser({ userDataDir: profile });
    try {
      await firstFrame(first.page, own.url);
      await offlineReady(first.page);
      // A new build: another page script (a changed comment is enough to make a new version).
      fs.writeFileSync(path.join(page1, 'index.html'), html.replace('</body>', '<!-- rebuilt -->\n</body>'));
      v2 = await writeSite(page1, icons, path.join(tmp, 'site'), { compress: false });
      assert.notEqual(v2.version, v1.version);
      const seen = await first.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        const installed = registration.installing || registration.waiting;
        if (installed && installed.state !== 'installed') {
          await new Promise((resolve) => installed.addEventListener('statechange', () => ['installed', 'redundant'].includes(installed.state) && resolve()));
        }
        // A worker that took over at once would do so within this second.
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const page = await (await fetch('index.html')).text();
        return {
          waiting: registration.waiting === installed && registration.active !== installed,
          rebuilt: page.includes('<!-- rebuilt -->'),
          caches: await caches.keys(),
        };
      });
      assert.equal(seen.waiting, true, 'the new version waits');
      assert.equal(seen.rebuilt, false, 'the open tab is still served its own version');
      assert.deepEqual(seen.caches.sort(), [`arcade-${v1.version}`, `arcade-${v2.version}`].sort(), 'both versions kept meanwhile');
      assert.deepEqual(first.errors, []);
    } finally { await first.close(); }

    const second = await openBrowser({ userDataDir: profile });
    try {
      // The waiting version takes over when no tab runs the old one.
      await second.page.goto(own.url);
      await second.page.waitForFunction(async (v) => (await caches.keys()).join() === `arcade-${v}`, v2.version, { timeout: 20000, polling: 200 });
      await second.page.reload();
      await firstFrame(second.page, own.url);
      const page = await second.page.evaluate(async () => (await fetch('index.html')).text());
      assert.ok(page.includes('<!-- rebuilt -->'), 'the new version is served');
      assert.deepEqual(second.errors, []);
    } finally { await second.close(); }
  } finally {
    own.server.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});
