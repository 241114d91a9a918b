// The browser tests: the web build played by touch in headless Chromium, its shots checked pixel
// by pixel as the desktop's end-to-end runs check theirs, and its storage checked across reloads.
//   node tests/web/run.mjs BUILD_DIR [OUT_DIR]
// Exits non-zero on any failed check; the shots stay in OUT_DIR (default: BUILD_DIR/web-shots).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { checkDamagedDownloads, checkInstallAndOffline, checkLandscape, checkSafeArea, checkThrottledLoad } from './app.mjs';
import { launch, phone, play, plistValue, readFile, serve, setHidden } from './harness.mjs';
import { MISSING_GLYPH_LOG, checkTwoTabs, checkWithoutTabLocks } from './tabs.mjs';
import { at, decodePng, differenceIn, distance, visibleDifferenceOf } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const build = path.resolve(process.argv[2] || 'build/web');
const out = path.resolve(process.argv[3] || path.join(build, 'web-shots'));
const SEED = 3;

let failures = 0;
let checks = 0;
function check(ok, what, detail = '') {
  checks++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail !== '' ? ` (${detail})` : ''}`);
  if (!ok) failures++;
}
const more = (value, limit) => [value > limit, `${value.toFixed(1)} > ${limit}`];
const less = (value, limit) => [value < limit, `${value.toFixed(1)} < ${limit}`];
function expect(what, [ok, detail]) { check(ok, what, detail); }
// Runs a group of checks; one that throws (a page that never gets there) fails, the rest go on.
async function guarded(what, checks) {
  try {
    await checks();
  } catch (e) {
    check(false, `${what}: the checks ran to their end`, e.message.split('\n')[0]);
  }
}

function ranCleanly(name, run, shots, [width, height] = [360, 640]) {
  check(run.status === 0, `${name}: the run finished cleanly`, `status ${run.status}, ${run.frames} frames, ${run.elapsedMs} ms`);
  const missing = shots.filter((s) => !run.shots[s]);
  check(missing.length === 0, `${name}: every shot taken`, missing.join(' '));
  for (const image of Object.values(run.shots)) {
    if (image.width !== width || image.height !== height)
      check(false, `${name}: shots are ${width} x ${height}`, `${image.width} x ${image.height}`);
  }
  if (run.status !== 0 || missing.length) console.log(run.log.slice(-40).join('\n'));
  return run.status === 0 && missing.length === 0;
}

async function storedText(page, file) {
  const bytes = await readFile(page, file);
  return bytes ? bytes.toString('utf8') : null;
}

async function audioState(page) {
  return page.evaluate(() => {
    const A = Module.belvoraAudio;
    if (!A || !A.context) return { state: 'none' };
    const m = A.music;
    return { state: A.context.state, music: m ? m.path : null, decoded: Object.keys(A.buffers).length,
             musicPlaying: !!m && !m.paused && !m.stopped && !m.ended };
  });
}

console.log(`seed ${SEED}; shots in ${out}`);
const { server, origin } = await serve({ '/': build, '/scripts/web/': path.join(here, 'scripts'),
                                         '/scripts/e2e/': path.join(here, '../e2e/scripts') });
const browser = await launch();
try {
  // Most runs on a phone of one device pixel per CSS pixel (the software renderer draws a quarter
  // of the pixels); the Chinese run at two, as most phones are.
  const context = await phone(browser, { locale: 'en-US', pixelRatio: 1 });
  const page = await context.newPage();

  // Free mode from the logo to the photo on the wall, on fresh storage.
  const free = await play(page, origin, { script: '/scripts/web/free_mode.txt', seed: SEED }, path.join(out, 'free'));
  const s = free.shots;
  if (ranCleanly('free mode', free, ['logo', 'title', 'start', 'free', 'lips', 'hat', 'share', 'celebration',
                                      'start_again', 'photos', 'dropped', 'wall', 'select'])) {
    expect('logo, then the title', more(visibleDifferenceOf(s.logo, s.title), 25));
    expect('the title, then the start screen', more(visibleDifferenceOf(s.title, s.start), 25));
    expect('the start screen, then free play', more(visibleDifferenceOf(s.start, s.free), 25));
    expect('the lips brushed', more(distance(at(s.free, 384, 569), at(s.lips, 384, 569)), 40));
    expect('a hat on her head', more(differenceIn(s.lips, s.hat, 290, 910, 480, 1030), 25));
    expect('the camera pop-up darkens the scene', less(at(s.share, 64, 10)[0], at(s.lips, 64, 10)[0] - 60));
    expect('the start screen after the celebration', less(differenceIn(s.start, s.start_again, 61, 1000, 707, 1151), 12));
    expect('the saved photo waits in the tray', more(distance(at(s.photos, 234, 465), at(s.dropped, 234, 465)), 40));
    expect('the photo on the wall in frame 3', more(differenceIn(s.start, s.wall, 345, 670, 500, 830), 15));
  }
  check(free.errors.length === 0, 'the console has no errors in a whole free-mode run', free.errors.slice(0, 3).join(' | '));
  const settings = await storedText(page, '/data/settings.xml');
  check(plistValue(settings, 'DirectHandle_isPlayedFreeMode') === true, 'free mode recorded as played');
  check(plistValue(await storedText(page, '/data/photosLocation.plist'), 'photo_frame_3') === '1', 'the photo index names frame 3');

  // A reload into copy-mode level 1, played to its grading.
  const copy = await play(page, origin, { script: '/scripts/e2e/copy_level0.txt', scene: 'level:0', seed: SEED },
                          path.join(out, 'copy'));
  if (ranCleanly('copy mode', copy, ['panel', 'play', 'lips', 'cheeks', 'grade', 'stars'])) {
    expect('the grading pop-up darkens the scene', less(at(copy.shots.grade, 700, 700)[0] + 40, at(copy.shots.cheeks, 700, 700)[0]));
  }
  check(copy.log.some((line) => line.includes('level 0 look meets 3 of 3 checks')), 'level 1 graded 3 of 3');
  check(copy.errors.length === 0, 'the console has no errors in copy mode', copy.errors.slice(0, 3).join(' | '));
  const afterCopy = await storedText(page, '/data/settings.xml');
  check(plistValue(afterCopy, 'LevelOption_0_starCount') === 3, 'three stars kept', plistValue(afterCopy, 'LevelOption_0_starCount'));
  check(plistValue(afterCopy, 'DirectHandle_isPlayedFreeMode') === true, 'free mode still recorded after a reload');

  // Damaged and missing downloads say so; the reload after them still finds the photo and stars.
  await guarded('damaged downloads', () => checkDamagedDownloads(context, origin, out, check));

  // Another reload: the photo is still on the wall and level 1 wears its stars.
  const back = await play(page, origin, { script: '/scripts/web/return.txt', seed: SEED }, path.join(out, 'return'));
  if (ranCleanly('the return', back, ['title', 'start', 'select', 'present']) && s.wall && s.select) {
    expect('the photo still in frame 3', less(differenceIn(s.wall, back.shots.start, 345, 670, 500, 830), 8));
    expect('level 1 wears its stars', more(distance(at(s.select, 280, 909), at(back.shots.select, 280, 909)), 40));
  }
  // Audio: the title's music was asked for and decoded; the first real touch starts the audio.
  const audioBefore = await audioState(page);
  await page.touchscreen.tap(180, 320);
  await page.waitForTimeout(300);
  const audioAfter = await audioState(page);
  check(audioBefore.state === 'suspended' || audioBefore.state === 'running', 'an audio context was made', audioBefore.state);
  check(audioAfter.state === 'running', 'the first touch starts the audio', audioAfter.state);
  check(audioAfter.decoded > 0 && !!audioAfter.music, 'music and effects decoded', JSON.stringify(audioAfter));
  check((await readFile(page, '/assets/zh-cn/sound/1.mp3')) === null, 'no Chinese voices downloaded in English');

  const afterReload = await storedText(page, '/data/settings.xml');
  check(plistValue(afterReload, 'LevelOption_0_starCount') === 3, 'three stars still there after a reload');
  check(plistValue(afterReload, 'DirectHandle_isPlayedFreeMode') === true, 'free mode still played after a reload');

  // The back key on the title asks; leaving starts the game again at its title.
  const exit = await play(page, origin, { script: '/scripts/web/exit.txt', seed: SEED }, path.join(out, 'exit'));
  if (ranCleanly('leaving', exit, ['title', 'ask', 'left', 'title_again'])) {
    const e = exit.shots;
    expect('the question darkens the title', less(at(e.ask, 384, 200)[0] + 40, at(e.title, 384, 200)[0]));
    expect('leaving shows the logo again', more(visibleDifferenceOf(e.ask, e.left), 25));
    expect('and then the title', less(visibleDifferenceOf(e.title, e.title_again), 8));
  }

  // The parents' button: its check answered (the question is fixed by the seed), the page opens
  // in a new tab.
  const tabs = [];
  context.on('page', (tab) => tabs.push(tab));
  await context.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) => route.fulfill({ contentType: 'text/html', body: 'the link' }));
  const parents = await play(page, origin, { script: '/scripts/web/parents.txt', seed: SEED }, path.join(out, 'parents'));
  if (ranCleanly('the parents\' check', parents, ['check', 'answered'])) {
    expect('the check closes on the right answer', more(visibleDifferenceOf(parents.shots.check, parents.shots.answered), 15));
  }
  await page.waitForTimeout(500);
  const hostLog = (await storedText(page, '/shots/host.log')) || '';
  check(hostLog.includes('# opened'), 'the host opened the link after the check', hostLog.split('\n').filter((l) => l.includes('opened')).join(' '));
  const opened = tabs.map((tab) => tab.url());
  check(opened.some((url) => url.includes('/for-parents')), 'the link came up in a new tab', opened.join(' '));
  await context.close();

  // The page's own input on the real clock: a key, the browser's back button, a finger, the page
  // hidden and shown. (The runs above play scripts; this one goes through the browser's events.)
  const live = await phone(browser, { locale: 'en-US', pixelRatio: 2 });
  const livePage = await live.newPage();
  await livePage.goto(`${origin}/index.html?seed=${SEED}`);
  await livePage.waitForFunction(() => window.Module && Module.belvoraRun && (Module.belvoraRun.sceneChanges || []).length >= 3,
                                 null, { timeout: 60000 });
  await livePage.waitForTimeout(2000); // the title's buttons come in
  const screen = async (name) => {
    const bytes = await livePage.screenshot();
    fs.mkdirSync(path.join(out, 'live'), { recursive: true });
    fs.writeFileSync(path.join(out, 'live', name + '.png'), bytes);
    return decodePng(bytes);
  };
  const liveTitle = await screen('title');
  await livePage.keyboard.press('Escape');
  await livePage.waitForTimeout(1000);
  const liveAsk = await screen('ask');
  expect('Escape asks whether to leave', less(at(liveAsk, 384, 200)[0] + 40, at(liveTitle, 384, 200)[0]));
  await livePage.evaluate(() => history.back());
  await livePage.waitForTimeout(1000);
  const liveStay = await screen('stay');
  expect('the browser\'s back button closes the question', less(differenceIn(liveTitle, liveStay, 61, 100, 707, 700), 12));
  const musicBefore = await audioState(livePage);
  await setHidden(livePage, true);
  await livePage.waitForTimeout(300);
  const musicHidden = await audioState(livePage);
  await setHidden(livePage, false);
  await livePage.waitForTimeout(300);
  const musicShown = await audioState(livePage);
  check(musicBefore.musicPlaying && !musicHidden.musicPlaying && musicShown.musicPlaying,
        'the page hidden pauses the music, shown resumes it', JSON.stringify([musicBefore, musicHidden, musicShown]));
  await livePage.touchscreen.tap(253, 448); // the title's play button, in CSS pixels
  await livePage.waitForTimeout(1500);
  expect('a finger on the play button draws the curtain', more(visibleDifferenceOf(liveTitle, await screen('tapped')), 25));
  await live.close();

  // Chinese, from the browser's language, on fresh storage, at two device pixels per CSS pixel.
  const zhContext = await phone(browser, { locale: 'zh-CN', pixelRatio: 2 });
  const zhPage = await zhContext.newPage();
  const zh = await play(zhPage, origin, { script: '/scripts/web/return.txt', seed: SEED }, path.join(out, 'zh'));
  if (ranCleanly('Chinese', zh, ['title', 'start', 'select', 'present'], [720, 1280]) && back.shots.present) {
    expect('the level tip in Chinese, not in English', more(differenceIn(zh.shots.present, back.shots.present, 61, 1, 707, 200), 6));
    expect('the rest of the introduction alike', less(differenceIn(zh.shots.present, back.shots.present, 61, 400, 707, 1000), 12));
  }
  check((await readFile(zhPage, '/assets/zh-cn/sound/1.mp3')) !== null, 'the Chinese voices downloaded in Chinese');
  check(zh.errors.length === 0, 'the console has no errors in Chinese', zh.errors.slice(0, 3).join(' | '));
  const boxes = zh.log.filter((line) => line.includes(MISSING_GLYPH_LOG));
  check(boxes.length === 0, 'the page\'s Chinese font has every character shown', boxes.slice(0, 3).join(' | '));
  await zhContext.close();

  await guarded('the throttled load', () => checkThrottledLoad(browser, origin, out, check));
  await guarded('sideways', () => checkLandscape(browser, origin, out, check));
  await guarded('the safe area', () => checkSafeArea(browser, origin, check));
  await guarded('installing and offline', () => checkInstallAndOffline(build, out, check));
  await guarded('two tabs', () => checkTwoTabs(browser, origin, out, check));
  await guarded('no Web Locks', () => checkWithoutTabLocks(browser, origin, out, check));
} finally {
  await browser.close();
  server.close();
}
console.log(failures ? `${failures} check(s) failed` : 'all browser checks passed');
console.log(`browser: ${checks - failures} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
