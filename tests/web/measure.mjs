// Figures of the web build (a measurement, not a test): download sizes, the time from page load
// to the title screen in headless Chromium, and frame times of the play scene there.
//   node tests/web/measure.mjs [BUILD_DIR]     prints JSON
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch, phone, serve } from './harness.mjs';

const build = path.resolve(process.argv[2] || 'build/web');
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)] : NaN;
};
const round = (v) => Math.round(v * 10) / 10;

// Sizes: as stored, and as sent with gzip (what a web server's compression gives) and brotli.
const sizes = {};
for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
  const bytes = fs.readFileSync(path.join(build, name));
  sizes[name] = { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
                  brotli: zlib.brotliCompressSync(bytes).length };
}
const total = (key) => Object.values(sizes).reduce((sum, s) => sum + s[key], 0);
sizes.total = { bytes: total('bytes'), gzip: total('gzip'), brotli: total('brotli') };

const { server, origin } = await serve({ '/': build });
const browser = await launch();
const result = { sizes, runs: [] };
try {
  for (let run = 0; run < 3; ++run) {
    const context = await phone(browser, { pixelRatio: 2 });
    const page = await context.newPage();
    // Load to title: the logo, its fade, and the title scene running (the third scene).
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => window.Module && Module.belvoraRun && (Module.belvoraRun.sceneChanges || []).length >= 3,
                               null, { timeout: 60000, polling: 50 });
    const [firstFrame, title] = await page.evaluate(() => [Module.belvoraRun.startedAt, Module.belvoraRun.sceneChanges[2]]);

    // The play scene on the real clock, brushed with the mouse: the intervals between frames.
    await page.goto(`${origin}/index.html?scene=play`);
    await page.waitForFunction(() => window.Module && Module.belvoraRun && Module.belvoraRun.frames > 240, null,
                               { timeout: 60000, polling: 100 });
    await page.evaluate(() => {
      window.frameTimes = [];
      let last = performance.now();
      const tick = (now) => { window.frameTimes.push(now - last); last = now; if (window.frameTimes.length < 600) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    await page.mouse.move(200, 400);
    await page.mouse.down();
    for (let i = 0; i < 60; ++i) await page.mouse.move(160 + (i % 20) * 4, 300 + (i % 7) * 5);
    await page.mouse.up();
    await page.waitForFunction(() => window.frameTimes.length >= 600, null, { timeout: 120000, polling: 200 });
    const frames = (await page.evaluate(() => window.frameTimes)).slice(30);
    result.runs.push({ loadToFirstFrameMs: round(firstFrame), loadToTitleMs: round(title),
                       playFrameMs: { median: round(percentile(frames, 50)), p99: round(percentile(frames, 99)) } });
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
const median = (key, sub) => round(percentile(result.runs.map((r) => (sub ? r[key][sub] : r[key])), 50));
result.median = { loadToFirstFrameMs: median('loadToFirstFrameMs'), loadToTitleMs: median('loadToTitleMs'),
                  playFrameMedianMs: median('playFrameMs', 'median'), playFrameP99Ms: median('playFrameMs', 'p99') };
console.log(JSON.stringify(result, null, 2));
