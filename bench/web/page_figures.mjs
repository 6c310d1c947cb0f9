// The page's figures, each against its target, in one table:
//   - the bytes a cold visit moves over the wire (the page, its parts, the service worker's copy);
//   - the first frame of a cold visit on a 1 MB/s, 40 ms connection (Chromium's emulation);
//   - the first frame of a second visit with the network gone, from the service worker;
//   - a frame of the headless application built for the web, under node, against a frame of the
//     native build: the same scene, seed and frame count, run in turns in this one run.
// node bench/web/page_figures.mjs [--folder DIR] [--runs N]
// DIR is the page's folder to serve (the environment's ARCADE_WEB_PAGE by default). Exit status 0
// when every figure meets its target, 1 when one misses, 2 for bad input.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { serve } from '../../web/serve.mjs';
import { openBrowser } from '../../web/tests/page.mjs';

function usage(message) {
  console.error(`page_figures: ${message} (--folder DIR, --runs N)`);
  process.exit(2);
}

const options = { folder: process.env.ARCADE_WEB_PAGE, runs: 3 };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i++) {
  const [name, value] = [argv[i], argv[i + 1]];
  if (name === '--folder' && value) { options.folder = value; i++; }
  else if (name === '--runs' && /^[1-9][0-9]*$/.test(value || '')) { options.runs = Number(value); i++; }
  else usage(`unknown or incomplete argument '${name}'`);
}
if (!options.folder || !fs.existsSync(path.join(options.folder, 'index.html'))) usage(`no page in ${options.folder || '(no folder given)'}`);
const native = process.env.ARCADE_NATIVE, web = process.env.ARCADE_WEB_NODE;
if (!native || !web) usage('ARCADE_NATIVE and ARCADE_WEB_NODE name the two builds of arcade');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Milliseconds from the navigation's start to the page's first frame (checked every animation
// frame, so at most one frame late).
async function firstFrameAfterNavigation(page, url) {
  await page.goto(url);
  const handle = await page.waitForFunction(() => window.Module && Module.arcadePage && Module.arcadePage.frames > 0 && performance.now(),
    null, { polling: 'raf', timeout: 120000 });
  return handle.jsonValue();
}

// Whether the page's service worker holds a complete version and controls the page.
function offlineReady(page) {
  return page.evaluate(async () => {
    // The page registers its worker as its downloads end: give the registration a moment.
    let registration = null;
    for (let i = 0; i < 50 && !registration; i++) {
      registration = await navigator.serviceWorker.getRegistration();
      if (!registration) await new Promise((resolve) => setTimeout(resolve, 100));
    }
    if (!registration) return false;
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    }
    return true;
  });
}

// A cold visit in a new profile; throttled: through a 1 MB/s, 40 ms connection. Returns the first
// frame's time and whether the service worker then holds the page (the profile is kept for the
// second visit).
async function coldVisit(url, throttled) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-bench-'));
  const { page, close } = await openBrowser({ userDataDir: profile });
  try {
    if (throttled) {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 1e6, uploadThroughput: 1e6 });
    }
    const ms = await firstFrameAfterNavigation(page, url);
    const offline = await offlineReady(page);
    return { ms, offline, profile };
  } finally { await close(); }
}

const rows = [];
function row(name, value, unit, target, note = '') {
  rows.push({ name, value, unit, target, pass: value !== null && value <= target, note });
}

// Bytes on the wire are counted where they leave: what the server's sockets wrote, headers
// included, for the page and everything it and its service worker fetched.
const { server, url } = await serve(options.folder);
const sockets = new Set();
server.on('connection', (socket) => sockets.add(socket));
const written = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
try {
  const bytes = [], throttledMs = [], offlineMs = [];
  let offlineWorks = true;
  for (let run = 0; run < options.runs; run++) {
    const before = written();
    const plain = await coldVisit(url, false);
    bytes.push(written() - before);
    fs.rmSync(plain.profile, { recursive: true, force: true });

    const cold = await coldVisit(url, true);
    throttledMs.push(cold.ms);
    offlineWorks &&= cold.offline;
    if (cold.offline) {
      const { page, close } = await openBrowser({ userDataDir: cold.profile });
      try {
        await page.context().setOffline(true);
        offlineMs.push(await firstFrameAfterNavigation(page, url));
      } finally { await close(); }
    }
    fs.rmSync(cold.profile, { recursive: true, force: true });
  }
  // What a fresh browser takes for its first WebGL context, which every first frame includes
  // (with the CPU renderer here, most of the offline visit's time).
  const contextMs = [];
  for (let run = 0; run < options.runs; run++) {
    const { page, close } = await openBrowser();
    try {
      await page.goto('about:blank');
      contextMs.push(await page.evaluate(() => {
        const start = performance.now();
        document.createElement('canvas').getContext('webgl');
        return performance.now() - start;
      }));
    } finally { await close(); }
  }
  const context = `of which ${(median(contextMs) / 1000).toFixed(2)} s is a fresh browser's first WebGL context`;
  row('bytes on the wire, cold visit', median(bytes) / 1e6, 'MB', 2.6);
  row('first frame, cold, 1 MB/s 40 ms', median(throttledMs) / 1000, 's', 3.5, context);
  row('first frame, second visit offline', offlineWorks && offlineMs.length ? median(offlineMs) / 1000 : null, 's', 0.5,
    offlineWorks ? context : 'no service worker: nothing is kept for offline');
} finally { server.close(); }

// A frame's time: the run of many frames less the run of one (start-up and compiling aside).
function seconds(command, args) {
  const start = process.hrtime.bigint();
  execFileSync(command[0], [...command.slice(1), ...args], { stdio: ['ignore', 'ignore', 'inherit'] });
  return Number(process.hrtime.bigint() - start) / 1e9;
}
const kFrames = 6000;
for (const [label, scene] of [['stone shooter', 'StoneShooter'], ['battle', 'Main']]) {
  const args = (frames) => ['--headless', '--autoplay', '--memory-store', '--scene', scene, '--seed', '1', '--frames', String(frames), '--report', 'json'];
  const builds = { native: [native], web: ['/usr/bin/node', '--no-experimental-fetch', web] };
  const perFrame = { native: [], web: [] };
  for (let run = 0; run < Math.max(options.runs, 3); run++) {
    for (const which of ['native', 'web']) {
      const one = seconds(builds[which], args(1));
      const many = seconds(builds[which], args(kFrames));
      perFrame[which].push((many - one) / (kFrames - 1));
    }
  }
  const n = median(perFrame.native), w = median(perFrame.web);
  row(`wasm frame / native frame, ${label}`, w / n, 'x', 1.5,
    `${(w * 1e6).toFixed(0)} us against ${(n * 1e6).toFixed(0)} us, ${kFrames} frames, seed 1`);
}

const pad = (s, n) => String(s).padEnd(n);
console.log(`${os.cpus().length} cores, load average ${os.loadavg()[0].toFixed(1)} at the end`);
console.log(`${pad('figure', 40)} ${pad('value', 10)} ${pad('target', 10)} result`);
for (const r of rows) {
  const value = r.value === null ? 'none' : `${r.value.toFixed(2)} ${r.unit}`;
  console.log(`${pad(r.name, 40)} ${pad(value, 10)} ${pad(`<= ${r.target} ${r.unit}`, 10)} ${r.pass ? 'pass' : 'FAIL'}${r.note ? `  (${r.note})` : ''}`);
}
process.exit(rows.every((r) => r.pass) ? 0 : 1);
