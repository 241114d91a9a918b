// Serves the web build on 127.0.0.1, drives it in the system's headless Chromium and brings
// back what a run made: its status, its shots (PNG files, also written to the output folder),
// the page's log and files from the game's storage.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { decodePng } from './png.mjs';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.txt': 'text/plain',
                '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
                '.jpg': 'image/jpeg' };

// Serves `mounts` ({'/': folder, '/scripts/': folder}); resolves to the server and its address.
export async function serve(mounts) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const route = Object.keys(mounts).filter((m) => url.pathname.startsWith(m)).sort((a, b) => b.length - a.length)[0];
    const relative = decodeURIComponent(url.pathname.slice(route.length)) || 'index.html';
    const file = path.resolve(mounts[route], relative);
    if (!file.startsWith(path.resolve(mounts[route]) + path.sep)) { // nothing outside the served folders
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(bytes);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

export const CHROMIUM = process.env.BELVORA_CHROMIUM || '/usr/bin/chromium';

// WebGL on the CPU: SwiftShader through ANGLE, which headless Chromium allows with this flag.
// Scripted taps are no user gesture, and a browser blocks a new tab opened without one (a real
// tap gives the page a few seconds to open one): the tests let tabs open.
const ARGS = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist', '--mute-audio',
              '--disable-popup-blocking'];

export async function launch() {
  return chromium.launch({ executablePath: CHROMIUM, args: ARGS });
}

// A browser with a profile of its own in `folder` (the installability check refuses the
// throwaway profile of launch()'s contexts), as a phone of `viewport` CSS pixels.
export async function launchWithProfile(folder, { viewport = { width: 390, height: 844 }, pixelRatio = 3 } = {}) {
  return chromium.launchPersistentContext(folder, { executablePath: CHROMIUM, args: ARGS, viewport,
                                                    deviceScaleFactor: pixelRatio, hasTouch: true, isMobile: true });
}

// A phone in portrait: 360 x 640 CSS pixels at `pixelRatio` device pixels each. Its pages
// register no service worker (each load fetches the build, and tests can spoil a download).
export async function phone(browser, { locale = 'en-US', pixelRatio = 2, viewport = { width: 360, height: 640 } } = {}) {
  return browser.newContext({ viewport, deviceScaleFactor: pixelRatio, hasTouch: true, isMobile: true, locale,
                              serviceWorkers: 'block' });
}

// Resolves once the page runs its third scene (logo, fade, title), with its moment in ms.
export async function untilTitle(page, timeoutMs = 60000) {
  await page.waitForFunction(() => window.Module && Module.belvoraRun && (Module.belvoraRun.sceneChanges || []).length >= 3,
                             null, { timeout: timeoutMs, polling: 50 });
  return page.evaluate(() => Module.belvoraRun.sceneChanges[2]);
}

// The CSS position on the page of design point (x, y) (origin bottom-left) on the canvas.
export async function cssPointOf(page, x, y) {
  return page.evaluate(([x, y]) => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const view = Module.belvoraRun.view;
    return { x: box.left + ((x - view.x) / view.width) * box.width,
             y: box.top + (1 - (y - view.y) / view.height) * box.height };
  }, [x, y]);
}

// Loads the page with `query`, waits for its run to finish and for storage to settle, and
// returns { status, shots: {name: image}, log, errors (the console's error lines), elapsedMs }.
// Shots are also written to `outDir`.
export async function play(page, origin, query, outDir, timeoutMs = 150000) {
  const log = [];
  const errors = [];
  const onConsole = (message) => {
    log.push(message.text());
    if (message.type() === 'error') errors.push(message.text());
  };
  const onError = (error) => log.push('page error: ' + error.message);
  page.on('console', onConsole);
  page.on('pageerror', onError);
  const begin = Date.now();
  try {
    await page.goto(`${origin}/index.html?${new URLSearchParams(query)}`);
    await page.waitForFunction(() => window.Module && Module.belvoraRun && Module.belvoraRun.finished, null,
                               { timeout: timeoutMs, polling: 250 });
    const elapsedMs = Date.now() - begin;
    await settle(page);
    const run = await page.evaluate(() => ({ status: Module.belvoraRun.status, frames: Module.belvoraRun.frames,
                                             shots: Module.belvoraRun.shots }));
    const shots = {};
    fs.mkdirSync(outDir, { recursive: true });
    fs.writeFileSync(path.join(outDir, 'page.log'), log.join('\n') + '\n');
    for (const shot of run.shots) {
      const name = path.basename(shot.path, '.png');
      const bytes = await readFile(page, shot.path);
      if (!bytes) continue;
      fs.writeFileSync(path.join(outDir, name + '.png'), bytes);
      shots[name] = decodePng(bytes);
    }
    return { status: run.status, frames: run.frames, shots, log, errors, elapsedMs };
  } finally {
    page.off('console', onConsole);
    page.off('pageerror', onError);
  }
}

// Waits until every save has reached IndexedDB.
export async function settle(page) {
  await page.waitForFunction(() => !Module.belvoraStorage || (!Module.belvoraStorage.busy && !Module.belvoraStorage.again),
                             null, { timeout: 30000, polling: 100 });
}

// Makes the page look hidden (another tab in front, the phone locked) or shown again, as the
// browser says it: the document's visibility and its event.
export async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    if (hidden) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// A file of the page's file system as a Buffer, or null when it is not there.
export async function readFile(page, file) {
  const base64 = await page.evaluate((name) => {
    try {
      const bytes = FS.readFile(name);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    } catch (e) {
      return null;
    }
  }, file);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

// The value of `key` in a property-list text: true/false, a number or a text; undefined when absent.
export function plistValue(text, key) {
  const escaped = key.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const match = new RegExp(`<key>${escaped}</key>\\s*(?:<(true|false)/>|<integer>([^<]*)</integer>|<string>([^<]*)</string>)`).exec(text || '');
  if (!match) return undefined;
  if (match[1]) return match[1] === 'true';
  if (match[2] !== undefined) return Number(match[2]);
  return match[3];
}
