// Two tabs of the game on one origin share its storage: the first tab to open saves, a second one
// plays, says in the game's words that the game is open elsewhere and saves nothing, and nothing it
// does undoes the first tab's saves; once the first tab is closed, the second saves from its next
// load. A browser without Web Locks plays and saves, and says it has no lock.
// Each check gets `check(ok, what, detail)` from run.mjs.
import fs from 'node:fs';
import path from 'node:path';
import { phone, play, plistValue, readFile, setHidden, settle, untilTitle } from './harness.mjs';
import { decodePng, differenceIn } from './png.mjs';

const SEED = 3;
const OTHER_COPY_LOG = 'another copy of the game is using';
// As the game asks for it (the host shows it in the page's language).
const OTHER_COPY_MESSAGE = 'The game is already open somewhere else';
export const MISSING_GLYPH_LOG = 'FontRasterizer: no font has';
const FREE = { script: '/scripts/web/free_mode.txt', seed: SEED };
const LEVEL_1 = { script: '/scripts/e2e/copy_level0.txt', scene: 'level:0', seed: SEED };

async function saveScreen(page, folder, name) {
  fs.mkdirSync(folder, { recursive: true });
  const bytes = await page.screenshot();
  fs.writeFileSync(path.join(folder, name + '.png'), bytes);
  return decodePng(bytes);
}

const tabLockOf = (page) => page.evaluate(() => JSON.parse(JSON.stringify(Module.belvoraTabLock || null)));

// What the origin's IndexedDB keeps of the game's folder: path -> { size, text } (the text of the
// property lists and the settings only). This is what the next load of any tab starts from.
function keptFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(new Error('IndexedDB: ' + open.error));
    open.onsuccess = () => {
      const db = open.result;
      const files = {};
      const store = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const cursor = store.openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          resolve(files);
          return;
        }
        const contents = at.value.contents;
        if (contents) {
          const text = /\.(xml|plist)$/.test(at.key) ? new TextDecoder().decode(contents) : undefined;
          files[at.key] = { size: contents.length, text };
        }
        at.continue();
      };
      cursor.onerror = () => reject(new Error('IndexedDB: ' + cursor.error));
    };
  }));
}

// Loads the page live (no script), waits for the title and takes a screenshot as the message
// about the other tab pops in (it stays 2.2 s); the page's console lines go to `lines`.
async function openLive(page, origin, query, lines, folder, name) {
  page.on('console', (message) => lines.push(message.text()));
  await page.goto(`${origin}/index.html?${new URLSearchParams({ seed: SEED, ...query })}`);
  await untilTitle(page);
  await page.waitForTimeout(500);
  return saveScreen(page, folder, name);
}

const hostLogOf = async (page) => ((await readFile(page, '/shots/host.log')) || '').toString('utf8');
const count = (text, part) => text.split(part).length - 1;

// Mean difference per channel over the toast's strip at the bottom of two shots, in design points.
const toastStripDifference = (a, b) => differenceIn(a, b, 61, 1, 707, 100);

// The first tab saves a photo and stars; a second tab beside it is told, saves nothing, and
// neither its attempts nor its going to the background undo what the first tab saved before or
// after it opened; closed, the first tab leaves the saving to the second at its next load.
export async function checkTwoTabs(browser, origin, out, check) {
  const folder = path.join(out, 'tabs');
  const context = await phone(browser, { locale: 'en-US', pixelRatio: 1 });
  try {
    const first = await context.newPage();
    const free = await play(first, origin, FREE, path.join(folder, 'first_free'));
    check(free.status === 0 && (await tabLockOf(first)).held, 'the first tab holds the lock and saves a photo in free mode',
          `status ${free.status}, ${JSON.stringify(await tabLockOf(first))}`);

    // The second tab, in English and in Chinese: told as the title shows, in the game's words.
    const second = await context.newPage();
    for (const lang of ['en', 'zh']) {
      const told = await play(second, origin, { script: '/scripts/web/other_tab.txt', seed: SEED, lang },
                              path.join(folder, 'second_told_' + lang));
      const lock = await tabLockOf(second);
      check(lock.answered && !lock.held && !lock.unlocked, `${lang}: a second tab does not take the lock the first one holds`,
            JSON.stringify(lock));
      const seen = told.shots.told && told.shots.gone ? toastStripDifference(told.shots.told, told.shots.gone) : 0;
      const missing = told.log.filter((line) => line.includes(MISSING_GLYPH_LOG));
      check(count(await hostLogOf(second), OTHER_COPY_MESSAGE) === 1 && seen > 6 && missing.length === 0,
            `${lang}: it tells the player once, on the title, that the game is open elsewhere, every character drawn`,
            `the toast's strip ${seen.toFixed(1)}; ${missing.slice(0, 3).join(' | ')}`);
    }

    // It plays level 1 to three stars, and keeps none of it.
    const level = await play(second, origin, LEVEL_1, path.join(folder, 'second_level'));
    check(level.log.some((line) => line.includes('level 0 look meets 3 of 3 checks')) &&
          level.log.some((line) => line.includes('SafeFile: did not write /data/settings.xml')) &&
          count(await hostLogOf(second), OTHER_COPY_MESSAGE) === 2,
          'the second tab plays level 1 to three stars, writes none of it and says why');

    // Live now, it has read the storage; the first tab wins level 1's stars after that. The
    // second tab then goes to the background and back (which writes a tab's storage out).
    const lines = [];
    await openLive(second, origin, {}, lines, folder, 'second_live');
    check(plistValue((await readFile(second, '/data/settings.xml') || '').toString(), 'DirectHandle_isPlayedFreeMode') === true,
          'the second tab plays from the first tab\'s saves');
    await play(first, origin, LEVEL_1, path.join(folder, 'first_level'));
    check((await tabLockOf(first)).held, 'the first tab loaded again holds the lock again');
    await setHidden(second, true);
    await second.waitForTimeout(1000);
    await setHidden(second, false);
    await second.waitForTimeout(1000);
    await settle(second);
    const kept = await keptFiles(first);
    const settings = (kept['/data/settings.xml'] || {}).text;
    const index = (kept['/data/photosLocation.plist'] || {}).text;
    const photos = Object.keys(kept).filter((name) => /^\/data\/location_photo_\d+\.jpg$/.test(name));
    check(plistValue(settings, 'LevelOption_0_starCount') === 3 && plistValue(settings, 'DirectHandle_isPlayedFreeMode') === true,
          'the first tab\'s stars and free-mode play still kept after the second tab went to the background',
          `stars ${plistValue(settings, 'LevelOption_0_starCount')}, free mode ${plistValue(settings, 'DirectHandle_isPlayedFreeMode')}`);
    check(plistValue(index, 'photo_frame_3') === '1' && photos.length === 1, 'and its photo, in frame 3',
          `${photos.join(' ')}; frame 3: ${plistValue(index, 'photo_frame_3')}`);

    // The first tab closed: the second, loaded again, saves, from the first tab's last saves.
    await first.close();
    lines.length = 0;
    await openLive(second, origin, {}, lines, folder, 'second_writer');
    const now = await tabLockOf(second);
    check(now.held && !lines.some((line) => line.includes(OTHER_COPY_LOG)),
          'with the first tab closed, the second tab loaded again takes the lock and is not told', JSON.stringify(now));
    check(plistValue((await readFile(second, '/data/settings.xml') || '').toString(), 'LevelOption_0_starCount') === 3,
          'and it starts from the first tab\'s last saves');
    const flushed = await second.evaluate(() => Module.belvoraStorage.done);
    await setHidden(second, true);
    const written = await second.waitForFunction((before) => Module.belvoraStorage.done > before, flushed,
                                                 { timeout: 15000, polling: 100 }).then(() => true, () => false);
    await setHidden(second, false);
    check(written, 'and going to the background writes its storage out');
  } finally {
    await context.close();
  }
}

// A browser without Web Locks (a page not served over HTTPS, an old browser) or one that refuses
// the request: the tab says so, holds no lock, and plays and saves level 1's stars.
export async function checkWithoutTabLocks(browser, origin, out, check) {
  const cases = [
    { what: 'a browser without Web Locks', name: 'no_locks',
      init: () => { delete Navigator.prototype.locks; } },
    { what: 'a browser that refuses the lock', name: 'lock_refused',
      init: () => { LockManager.prototype.request = () => Promise.reject(new DOMException('refused', 'SecurityError')); } },
  ];
  for (const c of cases) {
    const context = await phone(browser, { locale: 'en-US', pixelRatio: 1 });
    try {
      await context.addInitScript(c.init);
      const page = await context.newPage();
      const run = await play(page, origin, LEVEL_1, path.join(out, 'tabs', c.name));
      const lock = await tabLockOf(page);
      const said = run.log.filter((line) => line.startsWith('WebTabLock:'));
      const stars = plistValue(((await keptFiles(page))['/data/settings.xml'] || {}).text, 'LevelOption_0_starCount');
      check(run.status === 0 && lock && lock.answered && !lock.held && lock.unlocked && said.length === 1 && stars === 3,
            `${c.what}: one log line, no lock claimed, level 1 played and its stars kept`,
            `${JSON.stringify(lock)}; ${said.join(' | ')}; stars ${stars}`);
      check(run.errors.length === 0, `${c.what}: the console has no errors`, run.errors.slice(0, 3).join(' | '));
    } finally {
      await context.close();
    }
  }
}
