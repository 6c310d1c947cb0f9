// Writes the static folder any static host can serve: the page as linked (index.html, .js, .wasm,
// .data), its web app manifest and icons, and the service worker carrying the version made from
// all of their contents; every large file that compresses gets NAME.gz (gzip -9) and NAME.br
// (Debian's brotli, quality 11) beside it.
//   node web/site.mjs PAGE_DIR ICON_DIR OUT_DIR
// The folder is written whole next to OUT_DIR and then put in its place, so a server never
// serves half of one build and half of another.
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import zlib from 'node:zlib';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageFiles = ['index.html', 'index.js', 'index.wasm', 'index.data'];
const iconFiles = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
// Smaller files gain less than the request's headers; PNG is compressed already.
const kCompressFrom = 1024;
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest', '.json', '.svg']);
// Where the page's script reads the sizes of its downloads as they are before any encoding.
const kSizesMark = '/*@PART_SIZES@*/null';

function fail(message) {
  console.error(`site: ${message}`);
  process.exit(2);
}

function read(file) {
  try { return fs.readFileSync(file); } catch (e) { return fail(`cannot read ${file}: ${e.code || e.message}`); }
}

// compress: false leaves out the .gz and .br siblings (a quicker folder, for tests of the rest).
export async function writeSite(pageDir, iconDir, outDir, { compress = true } = {}) {
  const files = new Map();
  for (const name of pageFiles) files.set(name, read(path.join(pageDir, name)));
  const html = files.get('index.html').toString('utf8');
  if (!html.includes(kSizesMark)) fail(`${path.join(pageDir, 'index.html')} has no ${kSizesMark} for the download sizes`);
  files.set('index.html', Buffer.from(html.replace(kSizesMark,
    JSON.stringify([files.get('index.wasm').length, files.get('index.data').length]))));
  files.set('manifest.webmanifest', read(path.join(here, 'manifest.webmanifest')));
  for (const name of iconFiles) files.set(`icons/${name}`, read(path.join(iconDir, name)));

  const hash = crypto.createHash('sha256');
  for (const [name, body] of files) hash.update(`${name}\0${body.length}\0`).update(body);
  const version = hash.digest('hex').slice(0, 16);
  const worker = read(path.join(here, 'service_worker.js')).toString('utf8');
  if (!worker.includes("'@VERSION@'") || !worker.includes('@FILES@')) fail('web/service_worker.js lacks its @VERSION@ or @FILES@');
  const cached = [...files.keys()];
  files.set('sw.js', Buffer.from(worker.replace("'@VERSION@'", JSON.stringify(version)).replace('@FILES@', JSON.stringify(cached))));

  const next = `${outDir}.next`;
  fs.rmSync(next, { recursive: true, force: true });
  const run = promisify(execFile);
  const jobs = [];
  for (const [name, body] of files) {
    const file = path.join(next, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, body);
    if (!compress || body.length < kCompressFrom || !compressible.has(path.extname(name))) continue;
    fs.writeFileSync(`${file}.gz`, zlib.gzipSync(body, { level: 9 }));
    jobs.push(run('brotli', ['--quality=11', '--force', `--output=${file}.br`, file]).catch((e) =>
      fail(`brotli could not compress ${file}: ${e.stderr || e.message}`)));
  }
  await Promise.all(jobs);
  const old = `${outDir}.old`;
  fs.rmSync(old, { recursive: true, force: true });
  if (fs.existsSync(outDir)) fs.renameSync(outDir, old);
  fs.renameSync(next, outDir);
  fs.rmSync(old, { recursive: true, force: true });
  return { version, files: cached };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [pageDir, iconDir, outDir] = process.argv.slice(2);
  if (!outDir) fail('usage: node web/site.mjs PAGE_DIR ICON_DIR OUT_DIR');
  const { version, files } = await writeSite(pageDir, iconDir, outDir);
  console.log(`site: ${outDir}, version ${version}, ${files.length} files`);
}
