// Figures of the web build (a measurement, not a test), printed as JSON:
//  - sizes: every file the page may fetch, as stored, gzip and brotli, and which form the page
//    fetches; what a plain static server (python3 -m http.server, as scripts/web runs) sends;
//  - the time to the title on a 10 Mbit/s line, first visit and second (the service worker's
//    copy), with the moment the title's Play button takes a tap (it fades in 1.5 s to 2.5 s
//    after the title appears, by the title's own design);
//  - brushing on the 390 x 844 phone at 3 device pixels: the intervals between the browser's
//    frames as the page's ?stats=1 reports them.
//   node tests/web/measure.mjs [BUILD_DIR]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { cssPointOf, launch, launchWithProfile, phone, serve, untilTitle } from './harness.mjs';

const build = path.resolve(process.argv[2] || 'build/web');
const RUNS = 3;
const LINE = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
// The Play button takes a tap once its fade-in ends (HomePageScene: 1.5 s delay, 1 s fade).
const PLAY_READY_MS = 2500;
const round = (v) => Math.round(v * 10) / 10;
const median = (values) => { const s = [...values].sort((a, b) => a - b); return s.length ? s[s.length >> 1] : NaN; };
const percentile = (values, p) => { const s = [...values].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)]; };

function sizes() {
  const table = JSON.parse(/var belvoraBuild = (\{.*\});/.exec(fs.readFileSync(path.join(build, 'index.html'), 'utf8'))[1]);
  const out = {};
  for (const name of ['index.html', 'sw.js', ...Object.keys(table.files).filter((n) => !n.endsWith('.gz'))]) {
    const bytes = fs.readFileSync(path.join(build, name));
    const entry = table.files[name];
    out[name] = { stored: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
                  brotli: zlib.brotliCompressSync(bytes).length,
                  pageFetches: entry && entry.gzip ? `${entry.gzip} (${table.files[entry.gzip].size})` : name };
  }
  return out;
}

// What python's http.server sends for a file asked for with gzip and brotli accepted.
async function staticServerSends(names) {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const child = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'], { cwd: build, stdio: 'ignore' });
  try {
    await new Promise((resolve) => setTimeout(resolve, 800));
    const out = {};
    for (const name of names) {
      out[name] = await new Promise((resolve, reject) => {
        http.get({ host: '127.0.0.1', port, path: '/' + name, headers: { 'Accept-Encoding': 'gzip, br' } }, (response) => {
          response.resume();
          resolve({ contentEncoding: response.headers['content-encoding'] || 'none', contentLength: Number(response.headers['content-length']),
                    contentType: response.headers['content-type'] });
        }).on('error', reject);
      });
    }
    return out;
  } finally {
    child.kill();
  }
}

// First and second visit to the title on the throttled line, in a profile of its own.
async function visits(origin) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'belvora-measure-'));
  const context = await launchWithProfile(profile);
  try {
    const times = [];
    for (const visit of ['first', 'second']) {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', LINE);
      await page.goto(`${origin}/index.html`, { waitUntil: 'commit' });
      const title = await untilTitle(page, 90000);
      const firstFrame = await page.evaluate(() => Module.belvoraRun.startedAt);
      if (visit === 'first') {
        await page.waitForFunction(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          return !!(r && r.active && !r.installing && navigator.serviceWorker.controller);
        }, null, { timeout: 120000, polling: 250 });
      }
      times.push({ visit, firstFrameMs: round(firstFrame), titleMs: round(title), playTakesATapMs: round(title + PLAY_READY_MS) });
      await page.close();
    }
    return times;
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Brushes lipgloss across her lips for five seconds with a finger (the mouse), on the real clock.
async function brushing(browser, origin) {
  const context = await phone(browser, { viewport: { width: 390, height: 844 }, pixelRatio: 3 });
  const page = await context.newPage();
  try {
    await page.goto(`${origin}/index.html?scene=play&stats=1`);
    await page.waitForFunction(() => window.Module && Module.belvoraRun && Module.belvoraRun.frames > 240 && Module.belvoraStats,
                               null, { timeout: 90000, polling: 100 });
    const tap = async (x, y) => { const at = await cssPointOf(page, x, y); await page.mouse.click(at.x, at.y); };
    await tap(384, 108); // the lipgloss on the tool bar's first page
    await page.waitForTimeout(1500);
    await tap(618, 504); // a colour
    await page.waitForTimeout(800);
    const from = await cssPointOf(page, 360, 506), to = await cssPointOf(page, 460, 506);
    await page.evaluate(() => { Module.belvoraStats.intervals.length = 0; });
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    const end = Date.now() + 5000;
    for (let i = 0; Date.now() < end; ++i) {
      const t = (i % 40) / 40, back = Math.floor(i / 40) % 2;
      const x = back ? to.x + (from.x - to.x) * t : from.x + (to.x - from.x) * t;
      await page.mouse.move(x, from.y + 3 * Math.sin(i / 3));
      await page.waitForTimeout(8);
    }
    await page.mouse.up();
    const stats = await page.evaluate(() => Module.belvoraStats);
    const intervals = stats.intervals.slice(5);
    return { canvas: stats.canvas, frames: intervals.length, intervalMs: { median: round(median(intervals)), p90: round(percentile(intervals, 90)) },
             fps: round(1000 / median(intervals)), workMsMedian: round(median(stats.work)) };
  } finally {
    await context.close();
  }
}

const { server, origin } = await serve({ '/': build });
const browser = await launch();
const result = { sizes: sizes() };
try {
  result.staticServer = await staticServerSends(['index.wasm', 'index.wasm.gz', 'title.data.gz', 'game.data']);
  result.visits = [];
  for (let run = 0; run < RUNS; ++run) result.visits.push(await visits(origin));
  const pick = (visit, key) => round(median(result.visits.map((v) => v.find((t) => t.visit === visit)[key])));
  result.median = {};
  for (const visit of ['first', 'second'])
    result.median[visit] = { firstFrameMs: pick(visit, 'firstFrameMs'), titleMs: pick(visit, 'titleMs'), playTakesATapMs: pick(visit, 'playTakesATapMs') };
  result.brushing = [];
  for (let run = 0; run < RUNS; ++run) result.brushing.push(await brushing(browser, origin));
  result.median.brushingFps = round(median(result.brushing.map((b) => b.fps)));
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(result, null, 2));
