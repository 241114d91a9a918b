// The page as an app a parent keeps on the home screen: installable, playable offline, updated
// cleanly; the loading screen's bar, the messages of a damaged download, a phone held sideways.
// Each check gets `check(ok, what, detail)` from run.mjs.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { cssPointOf, launchWithProfile, phone, serve, untilTitle } from './harness.mjs';
import { decodePng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const WEB_SOURCES = path.join(here, '../../hosts/web');
const PAGE_FILES = ['index.html', 'index.js', 'index.wasm', 'sw.js', 'logo.jpg', 'manifest.webmanifest', 'packs.json', 'icons'];

async function saveScreen(page, folder, name) {
  fs.mkdirSync(folder, { recursive: true });
  const bytes = await page.screenshot();
  fs.writeFileSync(path.join(folder, name + '.png'), bytes);
  return decodePng(bytes);
}

// Mean difference per channel between two screenshots over a CSS-pixel box scaled by `ratio`.
function boxDifference(a, b, box, ratio) {
  let sum = 0, count = 0;
  for (let y = Math.ceil(box.top * ratio); y < Math.floor((box.top + box.height) * ratio); y += 7)
    for (let x = Math.ceil(box.left * ratio); x < Math.floor((box.left + box.width) * ratio); x += 7) {
      const o = (y * a.width + x) * 4;
      for (let c = 0; c < 3; ++c) sum += Math.abs(a.pixels[o + c] - b.pixels[o + c]);
      count += 3;
    }
  return count ? sum / count : 0;
}

function pixelOf(image, x, y) {
  const o = (Math.trunc(y) * image.width + Math.trunc(x)) * 4;
  return [image.pixels[o], image.pixels[o + 1], image.pixels[o + 2]];
}

const canvasBox = (page) => page.evaluate(() => {
  const r = document.getElementById('canvas').getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
});

// A copy of the build's page files under `folder` as a newer build: its logo picture changed,
// its page and worker written again (a new version).
function newerBuild(build, folder, mark) {
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  for (const name of PAGE_FILES) fs.cpSync(path.join(build, name), path.join(folder, name), { recursive: true });
  for (const name of fs.readdirSync(build).filter((n) => n.endsWith('.data'))) fs.linkSync(path.join(build, name), path.join(folder, name));
  fs.appendFileSync(path.join(folder, 'logo.jpg'), mark); // bytes after the picture's end: it shows the same
  execFileSync('python3', [path.join(WEB_SOURCES, 'make_page.py'), folder, WEB_SOURCES, path.join(build, 'icons')]);
}

const pageVersion = (page) => page.evaluate(() => belvoraBuild.version);
const cacheNames = (page) => page.evaluate(() => caches.keys());

// Waits until the page's service worker has a whole build in its cache and controls the page.
async function untilKeptOffline(page) {
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration || !registration.active || registration.installing || !navigator.serviceWorker.controller) return false;
    const cache = await caches.open('belvora-' + belvoraBuild.version);
    return (await cache.keys()).length >= Object.keys(belvoraBuild.files).length;
  }, null, { timeout: 60000, polling: 250 });
}

// Installable, offline after the first visit, a newer build taking over, a broken one not.
export async function checkInstallAndOffline(build, out, check) {
  const root = { '/': build };
  const { server, origin } = await serve(root);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'belvora-profile-'));
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'belvora-builds-'));
  const context = await launchWithProfile(profile);
  try {
    let page = await context.newPage();
    await page.goto(`${origin}/`, { waitUntil: 'commit' });
    await untilTitle(page, 90000);
    await untilKeptOffline(page);
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data || '{}');
    const icons = parsed.icons || [];
    check(manifest.errors.length === 0 && parsed.short_name === 'Belvora', 'the manifest reads cleanly',
          JSON.stringify(manifest.errors));
    check(['192x192', '512x512'].every((s) => icons.some((i) => i.sizes === s)) && icons.some((i) => i.purpose === 'maskable') &&
          ['standalone', 'fullscreen'].includes(parsed.display) && parsed.orientation === 'portrait',
          'icons of 192 and 512 px, a maskable one, full screen, portrait');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, 'the browser finds the page installable', JSON.stringify(installabilityErrors));

    // The canvas: no more than 1.5 device pixels per design point, the page's shape, the view's size.
    const sizes = await page.evaluate(() => ({ width: canvas.width, height: canvas.height, css: canvas.getBoundingClientRect(),
                                               view: Module.belvoraRun.view }));
    const perPoint = sizes.width / sizes.view.width;
    check(perPoint <= 1.51 && perPoint >= 1 && Math.abs(sizes.width / sizes.height - sizes.css.width / sizes.css.height) < 0.01 &&
          sizes.css.width === 390 && sizes.css.height === 844,
          'the 390 x 844 phone at 3 device pixels: a backing store of at most 1.5 pixels per design point',
          `${sizes.width} x ${sizes.height}, ${perPoint.toFixed(2)} per point`);

    // Offline: a reload plays to the title from the kept build.
    const first = await pageVersion(page);
    await context.setOffline(true);
    await page.reload({ waitUntil: 'commit', timeout: 90000 });
    await untilTitle(page, 60000).then(() => check(true, 'offline, a reload plays to the title'),
                                       (e) => check(false, 'offline, a reload plays to the title', e.message));
    await saveScreen(page, path.join(out, 'app'), 'offline_title');
    await context.setOffline(false);

    // A newer build: the open page keeps the one it has; once it is closed, the next visit
    // has the newer one, and the older cache is gone.
    const newer = path.join(scratch, 'newer');
    newerBuild(build, newer, 'newer');
    root['/'] = newer;
    await page.reload({ waitUntil: 'commit', timeout: 90000 });
    await untilTitle(page, 90000);
    check((await pageVersion(page)) === first, 'while a newer build comes in, the page plays the one it has');
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting, null,
                               { timeout: 60000, polling: 250 });
    // The waiting build takes over once no page of the game is open; on a busy machine the
    // closed page can still count as open for a moment, and a visit then gets the build it had.
    let second = first;
    for (let visit = 0; visit < 5 && second === first; ++visit) {
      await page.close();
      if (visit > 0) await new Promise((resolve) => setTimeout(resolve, 2000));
      page = await context.newPage();
      await page.goto(`${origin}/`, { waitUntil: 'commit' });
      await untilTitle(page, 90000);
      second = await pageVersion(page);
    }
    await untilKeptOffline(page);
    const kept = await cacheNames(page);
    check(second !== first && kept.length === 1 && kept[0] === 'belvora-' + second,
          'the next visit plays the newer build, and only it is kept', `${first} -> ${second}, ${kept.join(' ')}`);

    // A build that does not arrive whole (its rest cut short) never replaces the one kept.
    const broken = path.join(scratch, 'broken');
    newerBuild(build, broken, 'broken');
    const cut = path.join(broken, 'game.data');
    const bytes = fs.readFileSync(cut);
    fs.unlinkSync(cut);
    fs.writeFileSync(cut, bytes.subarray(0, bytes.length >> 1));
    root['/'] = broken;
    await page.reload({ waitUntil: 'commit', timeout: 90000 });
    await untilTitle(page, 90000);
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !r.installing && !r.waiting;
    }, null, { timeout: 60000, polling: 250 }).catch(() => {});
    await page.close();
    page = await context.newPage();
    await page.goto(`${origin}/`, { waitUntil: 'commit' });
    await untilTitle(page, 90000);
    check((await pageVersion(page)) === second && (await cacheNames(page)).includes('belvora-' + second),
          'a newer build that arrives broken leaves the kept one playing');
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// Damaged and missing downloads, on the page of `context` (whose storage holds a player's photo
// and stars, which run.mjs checks afterwards): each shows its message in the game's language.
export async function checkDamagedDownloads(context, origin, out, check) {
  const page = await context.newPage();
  const cases = [
    { what: 'the logo\'s pack cut short', file: /\/logo\.data/, spoil: (b) => b.subarray(0, b.length >> 1), kind: 'damaged' },
    { what: 'the rest of the game zeroed', file: /\/game\.data/, spoil: (b) => Buffer.alloc(b.length), kind: 'damaged', lang: 'zh-CN' },
    { what: 'the title\'s pack missing', file: /\/title\.data/, status: 404, kind: 'missing' },
    { what: 'the game\'s code missing', file: /\/index\.wasm/, status: 404, kind: 'missing', lang: 'zh-CN' },
  ];
  try {
    for (const c of cases) {
      await page.route(c.file, async (route) => {
        if (c.status) return route.fulfill({ status: c.status, body: 'gone' });
        const response = await route.fetch();
        return route.fulfill({ response, body: c.spoil(await response.body()) });
      });
      await page.goto(`${origin}/index.html${c.lang ? '?lang=' + c.lang : ''}`);
      const shown = await page.waitForFunction(() => {
        const box = document.getElementById('problem');
        return !box.hidden && { kind: box.dataset.kind, title: box.querySelector('h1').textContent,
                                button: box.querySelector('button').textContent };
      }, null, { timeout: 30000, polling: 100 }).then((h) => h.jsonValue(), () => null);
      const chinese = /[\u4e00-\u9fff]/.test(shown ? shown.title + shown.button : '');
      check(!!shown && shown.kind === c.kind && chinese === !!c.lang,
            `${c.what}: "${shown ? shown.title : 'no message'}" ${c.lang ? 'in Chinese' : 'in English'}, with "${shown ? shown.button : ''}"`);
      await saveScreen(page, path.join(out, 'problems'), c.file.source.replace(/\W/g, '') + (c.lang ? '_zh' : ''));
      await page.unrouteAll();
    }
    // The button tries again, and with the download whole the game starts.
    await page.click('#problem button');
    await untilTitle(page, 60000).then(() => check(true, 'the try-again button loads the game afresh'),
                                       (e) => check(false, 'the try-again button loads the game afresh', e.message));
  } finally {
    await page.close();
  }
}

// On a 10 Mbit/s line: the loading screen's bar moves as the bytes come, and the title follows.
export async function checkThrottledLoad(browser, origin, out, check) {
  const context = await phone(browser, { viewport: { width: 390, height: 844 }, pixelRatio: 3 });
  const page = await context.newPage();
  try {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 1.25e6,
                                                         uploadThroughput: 1.25e6 });
    await page.goto(`${origin}/index.html`, { waitUntil: 'commit' });
    const widths = [];
    let shot = false;
    for (let i = 0; i < 80; ++i) {
      const state = await page.evaluate(() => {
        const loading = document.getElementById('loading');
        const bar = loading && loading.querySelector('.bar');
        return bar ? { share: Number(bar.getAttribute('aria-valuenow')), shown: loading.style.opacity !== '0' } : null;
      });
      if (!state || !state.shown) break;
      if (widths[widths.length - 1] !== state.share) widths.push(state.share);
      if (!shot && state.share >= 40) {
        await saveScreen(page, path.join(out, 'app'), 'loading');
        shot = true;
      }
      await page.waitForTimeout(100);
    }
    const rising = widths.every((w, i) => i === 0 || w > widths[i - 1]);
    check(widths.length >= 4 && rising && widths[widths.length - 1] >= 95, 'the loading bar moves as the bytes arrive',
          widths.join(' '));
    const title = await untilTitle(page, 60000);
    check(title > 0, 'a throttled load reaches the title', `${Math.round(title)} ms`);
  } finally {
    await context.close();
  }
}

// A phone and a tablet held sideways: the game whole in the middle, the backdrop at its sides;
// the phone plays from the title to free mode with a finger, and turning it mid-play keeps her look.
export async function checkLandscape(browser, origin, out, check) {
  const folder = path.join(out, 'landscape');
  for (const device of [{ name: 'tablet', width: 1180, height: 820, ratio: 2 }, { name: 'phone', width: 844, height: 390, ratio: 2 }]) {
    const context = await phone(browser, { viewport: { width: device.width, height: device.height }, pixelRatio: device.ratio });
    const page = await context.newPage();
    try {
      await page.goto(`${origin}/index.html?stats=1`);
      await untilTitle(page);
      await page.waitForTimeout(2000); // the title's buttons come in
      const box = await canvasBox(page);
      const title = await saveScreen(page, folder, device.name + '_title');
      const side = pixelOf(title, device.ratio * box.left / 2, device.ratio * device.height / 2);
      check(box.height === device.height && box.width < box.height && Math.abs(box.left * 2 + box.width - device.width) <= 1 &&
            side[0] > 150 && side[2] > 150,
            `${device.name} sideways: the game whole in the middle, the backdrop at its sides`,
            `box ${box.width} x ${box.height} at ${box.left}, side ${side.join(',')}`);
      if (device.name !== 'phone') continue;

      const tap = async (x, y) => {
        const at = await cssPointOf(page, x, y);
        await page.touchscreen.tap(at.x, at.y);
      };
      await tap(516, 346); // Play
      await page.waitForTimeout(5500);
      const start = await saveScreen(page, folder, 'phone_start');
      await tap(200, 343); // free mode
      await page.waitForTimeout(5000);
      const free = await saveScreen(page, folder, 'phone_free');
      check(boxDifference(title, start, box, device.ratio) > 20 && boxDifference(start, free, box, device.ratio) > 20,
            'the phone sideways plays from the title to free mode by touch',
            `${boxDifference(title, start, box, device.ratio).toFixed(1)}, ${boxDifference(start, free, box, device.ratio).toFixed(1)}`);

      // Turned upright and back mid-play: the same look, in the same place.
      await page.setViewportSize({ width: device.height, height: device.width });
      await page.waitForTimeout(1200);
      await saveScreen(page, folder, 'phone_free_upright');
      const upright = await canvasBox(page);
      await page.setViewportSize({ width: device.width, height: device.height });
      await page.waitForTimeout(1200);
      const again = await saveScreen(page, folder, 'phone_free_again');
      check(upright.width === device.height && Math.abs(upright.height - device.width) <= 1, 'turned upright, the game fills the phone',
            `${upright.width} x ${upright.height}`);
      check(boxDifference(free, again, box, device.ratio) < 6, 'turned back, her look is as it was',
            boxDifference(free, again, box, device.ratio).toFixed(1));
      // A pinch and a swipe with two fingers: the page neither zooms nor scrolls.
      const cdp = await context.newCDPSession(page);
      const fingers = (spread) => [{ x: 422 - spread, y: 200, id: 1 }, { x: 422 + spread, y: 200, id: 2 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20) });
      for (let spread = 30; spread <= 150; spread += 20)
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(spread).map((p) => ({ ...p, y: 200 + spread })) });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await page.waitForTimeout(500);
      const still = await page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX + visualViewport.offsetLeft,
                                                 y: scrollY + visualViewport.offsetTop }));
      check(still.scale === 1 && still.x === 0 && still.y === 0, 'a pinch and a two-finger swipe neither zoom nor scroll the page',
            JSON.stringify(still));
      const stats = await page.evaluate(() => Module.belvoraStats);
      const intervals = (stats && stats.intervals) || [];
      const median = intervals.slice().sort((a, b) => a - b)[intervals.length >> 1];
      check(intervals.length > 30 && median > 1 && median < 1000, '?stats=1 reports frame intervals on the browser\'s clock',
            `${intervals.length} frames, median ${median && median.toFixed(1)} ms, canvas ${stats && stats.canvas}`);
    } finally {
      await context.close();
    }
  }
}

// A phone with a notch and a home bar: the game keeps inside the safe area, every button clear.
export async function checkSafeArea(browser, origin, check) {
  const context = await phone(browser, { viewport: { width: 390, height: 844 }, pixelRatio: 1 });
  const page = await context.newPage();
  try {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => window.Module && Module.belvoraRun && Module.belvoraRun.startedAt, null, { timeout: 60000 });
    const box = await canvasBox(page);
    check(box.top === 47 && box.height === 844 - 47 - 34 && box.left === 0 && box.width === 390,
          'a notch and a home bar: the game inside the safe area', JSON.stringify(box));
  } finally {
    await context.close();
  }
}
