// What goes over the wire: the static folder holds a .gz and a .br copy of every large file that
// compresses, each decoding to the file itself; the page's server sends the encoding a request
// accepts with the headers a cache needs; and the page plays when the browser accepts none.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { serve, acceptedEncodings } from '../serve.mjs';
import { openBrowser, firstFrame, state } from './page.mjs';

const site = process.env.ARCADE_WEB_PAGE;
if (!site) throw new Error('ARCADE_WEB_PAGE names the built static folder');

let server, url;
before(async () => { ({ server, url } = await serve(site)); });
after(() => server.close());

function get(file, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(new URL(file, url), { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('which encodings an Accept-Encoding header allows', () => {
  const cases = [
    ['gzip, deflate, br', ['br', 'gzip']],
    ['gzip', ['gzip']],
    ['BR', ['br']],
    ['br;q=0, gzip;q=0.5', ['gzip']],
    ['gzip;q=0, br;q=0', []],
    ['*', ['br', 'gzip']],
    ['br;q=0, *', ['gzip']],
    ['identity', []],
    ['', []],
    [undefined, []],
    ['gzip;q=nonsense, br', ['br']],
    [' , ;q=1', []],
  ];
  for (const [header, expected] of cases) assert.deepEqual(acceptedEncodings(header), expected, JSON.stringify(header));
});

test('every large file of the static folder has .gz and .br siblings holding exactly it', () => {
  const large = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const file = path.join(dir, e.name);
      if (e.isDirectory()) walk(file);
      else if (!/\.(gz|br|png)$/.test(e.name) && fs.statSync(file).size >= 1024) large.push(file);
    }
  };
  walk(site);
  const names = large.map((f) => path.relative(site, f)).sort();
  for (const needed of ['index.data', 'index.html', 'index.js', 'index.wasm', 'sw.js']) assert.ok(names.includes(needed), needed);
  for (const file of large) {
    const body = fs.readFileSync(file);
    assert.ok(zlib.gunzipSync(fs.readFileSync(`${file}.gz`)).equals(body), `${file}.gz`);
    assert.ok(zlib.brotliDecompressSync(fs.readFileSync(`${file}.br`)).equals(body), `${file}.br`);
  }
});

test('the server sends the encoding the request accepts, with Vary and a working ETag', async () => {
  const wasm = fs.readFileSync(path.join(site, 'index.wasm'));
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
  const cases = [
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['identity', 'none'],
    [null, 'none'],
  ];
  for (const [accept, encoding] of cases) {
    const res = await get('index.wasm', accept === null ? {} : { 'accept-encoding': accept });
    assert.equal(res.status, 200, String(accept));
    assert.equal(res.headers['content-encoding'], encoding === 'none' ? undefined : encoding, String(accept));
    assert.equal(res.headers.vary, 'Accept-Encoding', String(accept));
    assert.equal(res.headers['content-type'], 'application/wasm');
    assert.equal(Number(res.headers['content-length']), res.body.length);
    assert.ok(decode[encoding](res.body).equals(wasm), `${accept}: the body decodes to index.wasm`);
    const again = await get('index.wasm', { ...(accept === null ? {} : { 'accept-encoding': accept }), 'if-none-match': res.headers.etag });
    assert.equal(again.status, 304, `${accept}: the same ETag asks for nothing`);
    assert.equal(again.body.length, 0);
  }
  const gz = await get('index.wasm', { 'accept-encoding': 'gzip' });
  const br = await get('index.wasm', { 'accept-encoding': 'br' });
  assert.notEqual(gz.headers.etag, br.headers.etag, 'each encoding has its own ETag');
  // A small file has no siblings: sent as it is, with nothing to vary on.
  const icon = await get('icons/icon-192.png', { 'accept-encoding': 'br, gzip' });
  assert.equal(icon.headers['content-encoding'], undefined);
  assert.equal(icon.headers.vary, undefined);
  assert.equal(icon.headers['content-type'], 'image/png');
  for (const [file, status] of [['missing.js', 404], ['%E0%A4%A', 400], ['..%2F..%2Fetc%2Fpasswd', 403]]) {
    assert.equal((await get(file)).status, status, file);
  }
});

// The answers of the page's own files as the browser received them (DevTools protocol).
async function recordResponses(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  const seen = new Map();
  cdp.on('Network.responseReceived', (e) => {
    const headers = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    seen.set(new URL(e.response.url).pathname, headers);
  });
  return { cdp, seen };
}

test('the browser gets the code compressed, and the page still plays when it accepts no compression', { timeout: 180000 }, async () => {
  // Either the browser's own Accept-Encoding, or one that names no compression at all.
  for (const accepts of [null, 'identity']) {
    const { page, errors, close } = await openBrowser();
    try {
      const { cdp, seen } = await recordResponses(page);
      if (accepts) await cdp.send('Network.setExtraHTTPHeaders', { headers: { 'Accept-Encoding': accepts } });
      await firstFrame(page, url);
      assert.equal((await state(page)).scene, 'Launcher');
      assert.equal(await page.evaluate(() => document.getElementById('fill').style.width), '100%', 'the bar filled');
      for (const file of ['/', '/index.js', '/index.wasm', '/index.data']) {
        assert.ok(seen.has(file), `${file} was fetched`);
        assert.equal(seen.get(file)['content-encoding'], accepts ? undefined : 'br', `${file}, accepting ${accepts || 'the default'}`);
      }
      assert.deepEqual(errors, []);
    } finally { await close(); }
  }
});

test('the static folder is not written from a broken build, and says why', () => {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-site-'));
  try {
    const pageDir = path.join(tmp, 'page'), icons = path.join(site, 'icons'), out = path.join(tmp, 'site');
    fs.mkdirSync(pageDir);
    for (const f of ['index.js', 'index.wasm', 'index.data']) fs.copyFileSync(path.join(site, f), path.join(pageDir, f));
    const run = () => {
      try {
        execFileSync('/usr/bin/node', [path.join(here, '..', 'site.mjs'), pageDir, icons, out], { encoding: 'utf8', stdio: 'pipe' });
        return { status: 0, stderr: '' };
      } catch (e) { return { status: e.status, stderr: e.stderr }; }
    };
    const cases = [
      ['no index.html', () => {}, /cannot read .*index\.html: ENOENT/],
      ['a page without the size mark', () => fs.writeFileSync(path.join(pageDir, 'index.html'), '<html></html>'), /has no \/\*@PART_SIZES@\*\/null/],
    ];
    for (const [what, arrange, message] of cases) {
      arrange();
      const { status, stderr } = run();
      assert.equal(status, 2, what);
      assert.match(stderr, message, what);
      assert.equal(stderr.trim().split('\n').length, 1, `${what}: one line`);
      assert.equal(fs.existsSync(out), false, `${what}: nothing written`);
    }
  } finally { fs.rmSync(tmp, { recursive: true, force: true }); }
});
