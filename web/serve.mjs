// Serves the built page on 127.0.0.1: node web/serve.mjs DIR [PORT]. PORT 0 (the default) lets
// the system choose; the line "arcade: the page is at URL" says where. Imported by the browser
// tests, which start one server each.
//
// A file with a precompressed sibling (NAME.br, NAME.gz, as the build writes them) is sent in the
// best encoding the request accepts, with Content-Encoding and Vary: Accept-Encoding; otherwise as
// it is. Every answer carries an ETag, and a request that names it gets 304 with no body.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml',
};

// Encodings by preference, each with the suffix of its sibling file.
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The encodings an Accept-Encoding header allows ("br;q=0" refuses br; "*" allows the rest).
export function acceptedEncodings(header) {
  const quality = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    const value = q ? Number(q.slice(2)) : 1;
    quality.set(name, Number.isFinite(value) ? value : 0);
  }
  const allowed = (name) => (quality.has(name) ? quality.get(name) : (quality.get('*') ?? 0)) > 0;
  return encodings.map(([name]) => name).filter(allowed);
}

function statOrNull(file) {
  try { const s = fs.statSync(file); return s.isFile() ? s : null; } catch { return null; }
}

export function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let name;
    try { name = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname); } catch { res.writeHead(400).end(); return; }
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    const plain = statOrNull(file);
    if (!plain) { res.writeHead(404, { 'content-type': 'text/plain' }).end('not found\n'); return; }
    const siblings = encodings.filter(([, suffix]) => statOrNull(file + suffix));
    const accepted = acceptedEncodings(req.headers['accept-encoding']);
    const chosen = siblings.find(([encoding]) => accepted.includes(encoding));
    const sent = chosen ? file + chosen[1] : file;
    const stat = chosen ? statOrNull(sent) : plain;
    const headers = {
      'content-type': types[path.extname(file)] || 'application/octet-stream',
      'cache-control': 'no-cache',
      etag: `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${chosen ? '-' + chosen[0] : ''}"`,
    };
    if (siblings.length) headers.vary = 'Accept-Encoding';
    if (chosen) headers['content-encoding'] = chosen[0];
    if (req.headers['if-none-match'] === headers.etag) { res.writeHead(304, headers).end(); return; }
    fs.readFile(sent, (err, body) => {
      if (err) { res.writeHead(500, { 'content-type': 'text/plain' }).end(`cannot read ${name}\n`); return; }
      res.writeHead(200, { ...headers, 'content-length': body.length });
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, port] = process.argv.slice(2);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: no page in ${dir || '(no folder given)'}: build it with scripts/web-build.sh`);
    process.exit(2);
  }
  const { url } = await serve(dir, Number(port || 0));
  console.log(`arcade: the page is at ${url} (Ctrl-C stops the server)`);
}
