// The page's service worker: the files of one deploy, named by their content
// hash, cached together under that deploy's version. A new deploy installs
// its own set next to the old one and takes over when the page asks it to
// (its "Recharger", then every tab reloads) or at the next visit once no tab
// uses the old one; the old set is then removed. Never mixes the two.
// tools/web.sh fills in the version and the file list. A classic worker (no
// import), so that browsers without module service workers keep it too.
'use strict';

const version = '@VERSION@';
const cacheName = `fitwright-${version}`;
const files = [
@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(files.map((file) => new Request(file, { cache: 'reload' })));
  })());
});

// The page's "Recharger": this deploy takes over the open tabs now.
self.addEventListener('message', (event) => {
  if (event.data && event.data.kind === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    const old = names.filter((name) => name.startsWith('fitwright-') && name !== cacheName);
    await Promise.all(old.map((name) => caches.delete(name)));
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page's address may carry a fit (?cote=...): the same index.html.
  const navigate = request.mode === 'navigate';
  const lookup = navigate ? 'index.html' : request;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const hit = await cache.match(lookup, { ignoreSearch: navigate });
    return hit || fetch(request);
  })());
});
