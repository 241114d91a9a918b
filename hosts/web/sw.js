// The page's service worker: keeps one whole build for playing offline and brings in a new one
// cleanly. Installing caches every file of its build (those the page already put in the cache
// are only checked), each checked against its size and SHA-256; a file that does not arrive
// whole fails the install, and the build before stays. The new build takes over once no page
// of the old one is open (the browser's rule for a waiting worker), or when a page that is
// just starting asks for it (web/shell.html); then the old cache goes.
// The build table is filled in by web/make_page.py.
const BUILD = {{BUILD}};
const CACHE = "belvora-" + BUILD.version;
// Fetched when a page asks for them, never before: the Chinese voices, and a file's plain form
// where the page fetches it gzipped.
const ON_DEMAND = Object.keys(BUILD.files).filter((name) => BUILD.files[name].gzip || name.startsWith("zh.data"));

function urlOf(name) {
  return new URL(name === "index.html" ? name : name + "?v=" + BUILD.files[name].sha256.slice(0, 12), self.location).href;
}

async function sha256(buffer) {
  const digest = await crypto.subtle.digest("SHA-256", buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function isWhole(name, response) {
  if (!response || !response.ok) return false;
  const bytes = await response.clone().arrayBuffer();
  return bytes.byteLength === BUILD.files[name].size && (await sha256(bytes)) === BUILD.files[name].sha256;
}

async function keep(cache, name) {
  const url = urlOf(name);
  if (await isWhole(name, await cache.match(url))) return;
  const response = await fetch(new Request(url, { cache: "reload" }));
  if (!(await isWhole(name, response))) throw new Error(name + " did not arrive whole");
  await cache.put(url, response);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const names = Object.keys(BUILD.files).filter((name) => !ON_DEMAND.includes(name));
    await Promise.all(names.map((name) => keep(cache, name)));
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    await self.clients.claim(); // a page waiting to start on this build goes on at once
    for (const key of await caches.keys())
      if (key.startsWith("belvora-") && key !== CACHE) await caches.delete(key);
  })());
});

// The name of a file of this build that `request` asks for, or null.
function nameOf(request) {
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return null;
  const scope = new URL(self.registration.scope);
  const path = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate" && (path === "" || path === "index.html")) return "index.html";
  // The page asks for its code and packs by version, for its pictures and manifest by name.
  if (!BUILD.files[path] || request.mode === "navigate") return null;
  return url.search === "" || url.search === "?v=" + BUILD.files[path].sha256.slice(0, 12) ? path : null;
}

self.addEventListener("fetch", (event) => {
  const name = event.request.method === "GET" ? nameOf(event.request) : null;
  if (!name) return; // the network's, as without a worker (scripts of a test run, other builds)
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Asked again past every cache (the page's "try again"): the network first.
    if (event.request.cache !== "reload" || name === "index.html") {
      const kept = await cache.match(urlOf(name));
      if (kept) return kept;
    }
    const response = await fetch(name === "index.html" ? event.request : new Request(urlOf(name), { cache: "reload" }));
    if (name !== "index.html" && (await isWhole(name, response))) await cache.put(urlOf(name), response.clone());
    return response;
  })());
});
