// The page's service worker: the files of one deploy, named by their content
// hash, cached together under that deploy's version. A new deploy installs
// its own set next to the old one and takes over at the next visit, once no
// tab uses the old one; the old set is then removed. Never mixes the two.
'use strict';

var version = '@VERSION@';
var cacheName = 'fitwright-' + version;
var files = [
@FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(files.map(function (file) { return new Request(file, { cache: 'reload' }); }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('fitwright-') === 0 && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page's address may carry a fit (?cote=...): the same index.html.
  var lookup = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(lookup, { ignoreSearch: request.mode === 'navigate' }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
