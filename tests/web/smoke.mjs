import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
const root = process.argv[2];
const server = http.createServer((req, res) => {
  const u = new URL(req.url, 'http://x'); const f = path.join(root, decodeURIComponent(u.pathname));
  fs.readFile(f, (e, d) => { if (e) { res.writeHead(404); res.end(); return; }
    const types = {'.html':'text/html','.js':'text/javascript','.wasm':'application/wasm'};
    res.writeHead(200, {'Content-Type': types[path.extname(f)] || 'application/octet-stream'}); res.end(d); });
}).listen(0, '127.0.0.1');
await new Promise(r => server.on('listening', r));
const port = server.address().port;
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--enable-unsafe-swiftshader','--use-angle=swiftshader','--ignore-gpu-blocklist'] });
const ctx = await browser.newContext({ viewport: {width: 360, height: 640}, deviceScaleFactor: 2, hasTouch: true });
const page = await ctx.newPage();
page.on('console', m => console.log('page:', m.text()));
page.on('pageerror', e => console.log('pageerror:', e.message));
const t0 = Date.now();
await page.goto(`http://127.0.0.1:${port}/index.html?` + (process.argv[3] || ''));
await page.waitForFunction(() => window.Module && Module.belvoraRun && (Module.belvoraRun.finished || Module.belvoraRun.frames > 200), null, {timeout: 120000});
console.log('elapsed', Date.now() - t0, await page.evaluate(() => JSON.stringify({f: Module.belvoraRun.frames, s: Module.belvoraRun.shots})));
await page.screenshot({path: '/tmp/webshot.png'});
await browser.close(); server.close();
