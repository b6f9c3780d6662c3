// Keeps the game playable offline after the first visit: every file of this build cached under
// its build stamp, served cache-first; an older build's cache is removed once this one is ready.
var CACHE = 'casino-floor-@BUILD@';
var FILES = [@FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('casino-floor-') === 0 && k !== CACHE; })
                           .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  var url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    // The page itself by its folder as well as by name; query strings (test options) ignored.
    return cache.match(event.request, {ignoreSearch: true}).then(function (hit) {
      if (hit) return hit;
      if (url.pathname.endsWith('/')) return cache.match('index.html').then(function (i) { return i || fetch(event.request); });
      return fetch(event.request);
    });
  }));
});
