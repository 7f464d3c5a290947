// The page's service worker: keeps this build's files so that a repeat visit fetches only the
// page (304 when unchanged) and a visit with no network starts all the same. scripts/build-web
// writes the build's name and its hashed files into the two tables below.
'use strict';
const BUILD = /*VH_BUILD*/'dev';
const FILES = /*VH_CACHED*/[];
const CACHE = 'voxelhammer-' + BUILD;
const PAGE = './';

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(c => c.addAll([PAGE, ...FILES])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('voxelhammer-') && k !== CACHE)
                                  .map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page: the network first (a new build shows at once), the kept copy without a network.
// Hashed files never change: the kept copy first.
self.addEventListener('fetch', event => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  if (req.mode === 'navigate') {
    event.respondWith(fetch(req).then(res => {
      if (res.ok) { const copy = res.clone(); caches.open(CACHE).then(c => c.put(PAGE, copy)); }
      return res;
    }).catch(() => caches.match(PAGE, { cacheName: CACHE })));
    return;
  }
  event.respondWith(caches.match(req, { cacheName: CACHE, ignoreSearch: true })
    .then(hit => hit || fetch(req)));
});
