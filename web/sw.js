// The offline cache: the files of this build, stored on install and served from the cache
// first, so the game starts and plays without the network after the first visit. Each build
// has its own cache (named by its version); older ones are deleted once this one is active.
// Anything else (the remote configuration, house-ad pictures) goes to the network as usual and
// simply fails offline, where the game keeps its defaults.
"use strict";

const VERSION = "@VERSION@";
const CACHE = "tarrow-" + VERSION;
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting())
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("tarrow-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim())
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself is looked up without its query (?lang=, ?seed=, ...).
  const key = url.pathname.endsWith("/") || url.pathname.endsWith("/index.html") ? "./" : request;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(key, { ignoreSearch: key === "./" }).then((hit) => hit || fetch(request))
    )
  );
});
