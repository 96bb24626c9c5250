// Keeps the page for use without a network. The cache's name carries the version and a
// digest of every file of the page, so a new page is a new worker with a new cache, and
// the old cache goes when the new worker takes over.
'use strict';

const CACHE = 'morvane-@CACHE_VERSION@';
const FILES = @PAGE_FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('morvane-') && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The page's own files from the cache, everything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // (A match, unlike an open, makes no cache: an old worker still answering while the new
  // one takes over must not bring the old cache back.)
  event.respondWith(
    caches.match(request, { cacheName: CACHE, ignoreSearch: true })
      .then((cached) => cached || fetch(request)));
});
