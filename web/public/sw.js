// Offline fallback for the app shell: network first, precached copy only
// when the network fails. API calls and media streams are never touched.
const CACHE_NAME = 'tunebarn-pwa-v1';
// The API is served below the app's own prefix too (/app/tunebarn/api/...): it is left alone there as well.
const APP_PATH = new URL('./', self.location).pathname;
const PRECACHE = ['./', './favicon.ico', './favicon-192.png', './brand/tunebarn-logo-512.png', './manifest.webmanifest'];

self.addEventListener('install', (event) => {
  self.skipWaiting();
  // Where the browser supports it, API requests do not even reach this worker: the fetch
  // handler below would leave them to the network anyway, only later.
  try {
    event
      .addRoutes?.([
        { condition: { urlPattern: { pathname: `${APP_PATH}api/*` } }, source: 'network' },
        { condition: { urlPattern: { pathname: '/api/*' } }, source: 'network' },
      ])
      ?.catch(() => undefined);
  } catch {
    // an older browser's idea of routes: the fetch handler still leaves the API alone
  }
  event.waitUntil(
    caches
      .open(CACHE_NAME)
      // One by one, so a missing file still leaves the others cached.
      .then((cache) => Promise.all(PRECACHE.map((url) => cache.add(url).catch(() => undefined))))
      .catch(() => undefined),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE_NAME).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const path = new URL(request.url).pathname;
  const local = path.startsWith(APP_PATH) ? path.slice(APP_PATH.length - 1) : path;
  if (path.startsWith('/api/') || local.startsWith('/api/') || path.includes('/audio') || path.includes('/stream')) return;
  event.respondWith(
    fetch(request).catch(() =>
      caches
        .match(request)
        .catch(() => undefined)
        .then((cached) => cached || Response.error()),
    ),
  );
});
