// The page's service worker: it keeps one whole version of the page's files and serves them,
// offline too. The build writes the version (a hash of every file's content) and the file list
// into the copy it puts beside the page, so any change to any file is a new worker.
//
// A new version is fetched in full into a cache of its own while the old one keeps serving; it
// takes over only when no tab runs the old one any more (no skipWaiting), and then the old cache
// is removed. A page therefore gets all of its files from one version: never new code with old
// data.
const version = '@VERSION@';
const files = @FILES@;
const cacheName = `arcade-${version}`;
const scope = new URL(self.registration.scope);

self.addEventListener('install', (event) => {
  // 'no-cache' asks the server (a cheap 304 when the browser's HTTP cache already holds the file,
  // as after a first visit), so a stale copy of an older version never enters this one.
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(files.map((f) => new Request(new URL(f, scope), { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('arcade-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page itself, whatever its query (?args=...), is the version's index.html.
  const key = request.mode === 'navigate' && url.pathname === scope.pathname
    ? new URL('index.html', scope).href : url.origin + url.pathname;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(key))
    .then((hit) => hit || fetch(request)));
});
