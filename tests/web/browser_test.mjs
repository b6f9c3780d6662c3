// The browser build played in Debian's chromium, headless, as a phone player would: the page
// loads with its progress, a finger drags to walk, taps reach the widgets (two fingers at once
// too), the casino is drawn, the canvas follows size, pixel ratio and orientation, the save lasts
// across a reload and a browser restart, a failed write is reported and retried, a second tab
// does not write, the game plays offline, and the headless first-loop script runs in the page
// exactly as natively.
// Usage: node browser_test.mjs URL OUT_DIR CASINO_BINARY SOURCE_DIR
// Prints what it measured and "N passed, N failed"; the exit code is 1 when anything failed.
import puppeteer from 'puppeteer-core';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [url, outDir, nativeBin, sourceDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: node browser_test.mjs URL OUT_DIR [CASINO_BINARY SOURCE_DIR]');
  process.exit(2);
}
const scale = Number(process.env.CASINO_HARNESS_SCALE || 1);
const fpsSeconds = Math.max(2, 5 * scale);  // each frame-rate window
fs.mkdirSync(outDir, {recursive: true});

let passed = 0, failed = 0;
const figures = [];
function check(ok, what, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok   ${what}`);
  } else {
    failed++;
    console.log(`FAIL ${what}${detail ? ': ' + detail : ''}`);
  }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const chromium = process.env.CHROMIUM || ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'casino-chromium-'));
function launch() {
  const args = ['--headless', '--enable-unsafe-swiftshader', '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`,
                '--autoplay-policy=user-gesture-required'];
  // Chromium will not start as root inside its sandbox; a player's user keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromium, args, headless: true, userDataDir: profile, protocolTimeout: 120000});
}

const consoleLines = [];
function watch(page, name) {
  page.on('console', (m) => consoleLines.push({page: name, text: m.text()}));
  page.on('pageerror', (e) => consoleLines.push({page: name, text: 'pageerror ' + e.message}));
}
const inspect = (page) => page.evaluate(() => window.casinoInspect());
const button = (s, text) => s.buttons.find((b) => b.text === text);
async function loaded(page, timeout = 90000) {
  await page.waitForFunction('window.casinoLoadedMs !== undefined', {timeout});
  return page.evaluate(() => window.casinoLoadedMs);
}
async function waitFor(page, fn, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await inspect(page);
    if (fn(s)) return s;
    if (Date.now() > end) return null;
    await sleep(100);
  }
}
async function fps(page) {
  const a = await inspect(page);
  const t0 = Date.now();
  await sleep(fpsSeconds * 1000);
  const b = await inspect(page);
  return (b.frame - a.frame) / ((Date.now() - t0) / 1000);
}
// Distinct colours of a screenshot, counted by the page's own image decoder.
async function colours(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}
async function savedInBrowser(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('casino-floor');
    req.onsuccess = () => {
      const tx = req.result.transaction(['kv', 'analytics'], 'readonly');
      const keys = tx.objectStore('kv').getAllKeys(), values = tx.objectStore('kv').getAll();
      const lines = tx.objectStore('analytics').count();
      tx.oncomplete = () => {
        const kv = {};
        keys.result.forEach((k, i) => { kv[k] = values.result[i]; });
        req.result.close();
        resolve({kv, analytics: lines.result});
      };
    };
    req.onerror = () => reject(req.error);
  }));
}
const grants = (name) => consoleLines.filter((l) => l.page === name && l.text.includes('Cash_Collected_1000')).length;

let browser = await launch();
try {
  // ---- first visit, portrait phone ----
  let page = await browser.newPage();
  watch(page, 'first');
  // Headless chromium has no vibration motor: the test's stands in and counts the pulses.
  await page.evaluateOnNewDocument(() => {
    window.casinoVibrations = [];
    navigator.vibrate = (ms) => { window.casinoVibrations.push(ms); return true; };
  });
  await page.setViewport({width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  const t0 = Date.now();
  await page.goto(url, {waitUntil: 'load'});
  let sawProgress = await page.evaluate(() => document.getElementById('loading-text').textContent);
  const firstFrameMs = await loaded(page);
  figures.push(`load to first frame: ${firstFrameMs.toFixed(0)} ms after navigation (${Date.now() - t0} ms as the test saw it)`);
  check(await page.$eval('#loading', (e) => e.classList.contains('done')), 'the loading indicator goes once the first frame shows',
        `it read "${sawProgress}"`);
  let s = await inspect(page);
  check(button(s, 'Play') && button(s, 'Settings'), 'the home screen shows Play and Settings', JSON.stringify(s.buttons.map((b) => b.text)));
  check(s.store.IS_FIRST_TIME === 1 && s.store.ID_CURRENCY_CURRENT === 1000 && grants('first') === 1,
        'a fresh save gets the first-start grant once', JSON.stringify(s.store));
  const page_rules = await page.evaluate(() => {
    const b = getComputedStyle(document.body), c = getComputedStyle(document.getElementById('canvas'));
    return {overflow: b.overflow, select: b.userSelect || b.webkitUserSelect, touch: c.touchAction,
            viewport: document.querySelector('meta[name=viewport]').content, manifest: !!document.querySelector('link[rel=manifest]')};
  });
  check(page_rules.overflow === 'hidden' && page_rules.select === 'none' && page_rules.touch === 'none' &&
        page_rules.viewport.includes('user-scalable=no') && page_rules.manifest,
        'the page neither scrolls, zooms nor selects, and names its manifest', JSON.stringify(page_rules));

  // A widget: Settings opens its panel, its sound switch is saved, Close shuts it.
  await page.mouse.click(button(s, 'Settings').x, button(s, 'Settings').y);
  s = await waitFor(page, (x) => button(x, 'Close'));
  check(s, 'a click on Settings opens the settings panel');
  await sleep(700);  // the panel's opening tween
  if (s) {
    s = await inspect(page);
    const sound = s.buttons.find((b) => b.path.endsWith('/Sound'));
    const before = JSON.stringify(s.store);
    await page.touchscreen.tap(sound.x, sound.y);
    s = await waitFor(page, (x) => JSON.stringify(x.store) !== before);
    check(s, 'a tap on the sound switch changes the saved settings');
    s = await inspect(page);
    await page.touchscreen.tap(button(s, 'Close').x, button(s, 'Close').y);
    s = await waitFor(page, (x) => !button(x, 'Close'));
    check(s, 'Close shuts the panel');
  }
  check((await inspect(page)).audio, 'the first touch started the sound');
  const sounds = await page.evaluate(() => (window.Module.casinoAudio || {}).played || 0);
  check(sounds > 0, 'the buttons\' clicks play through Web Audio', `${sounds} sounds started`);


  // Play, then a finger drags on the canvas: the player walks.
  s = await inspect(page);
  await page.touchscreen.tap(button(s, 'Play').x, button(s, 'Play').y);
  s = await waitFor(page, (x) => !button(x, 'Play'));
  check(s, 'a tap on Play leaves the home screen');
  s = await waitFor(page, (x) => button(x, 'Menu'), 5000);  // the play screen once its tween is done
  check(s, 'the play screen shows its Menu button', s ? '' : JSON.stringify((await inspect(page)).buttons));
  await sleep(300);
  const startAt = (await inspect(page)).player;
  const drag = await page.touchscreen.touchStart(270, 760);
  for (let i = 1; i <= 10; i++) {
    await drag.move(270, 760 - 6 * i);
    await sleep(30);
  }
  await sleep(800);
  await drag.end();
  const walking = (await inspect(page)).player;
  const moved = Math.hypot(walking[0] - startAt[0], walking[2] - startAt[2]);
  check(moved > 1, 'a finger dragged on the canvas walks the player', `moved ${moved.toFixed(2)} m from ${startAt}`);
  // The keyboard walks too (the arrows, as in the window).
  const beforeKeys = (await inspect(page)).player;
  await page.keyboard.down('ArrowLeft');
  await sleep(700);
  await page.keyboard.up('ArrowLeft');
  await sleep(200);
  const afterKeys = (await inspect(page)).player;
  check(Math.hypot(afterKeys[0] - beforeKeys[0], afterKeys[2] - beforeKeys[2]) > 0.5, 'an arrow key walks the player',
        `${beforeKeys} to ${afterKeys}`);

  // A finger steers the player onto the first table's pad: it pays 300 (the coins' haptic taps
  // vibrate) and the table is bought.
  const walkTo = async (target, reach, ms) => {
    const anchor = {x: 270, y: 760};
    const finger = await page.touchscreen.touchStart(anchor.x, anchor.y);
    const end = Date.now() + ms;
    let at = null;
    while (Date.now() < end) {
      at = (await inspect(page)).player;
      const dx = target[0] - at[0], dz = target[2] - at[2];
      const d = Math.hypot(dx, dz);
      if (d < reach) break;
      // The stick up walks +x, the stick right walks -z; a shorter pull walks slower, to stop on it.
      const pull = Math.min(60, 10 + 20 * d);
      await finger.move(anchor.x + (-dz / d) * pull, anchor.y - (dx / d) * pull);
      await sleep(60);
    }
    await finger.end();
    return at;
  };
  s = await inspect(page);
  const pads = (s.pads.MachineUnlock || []).filter((p) => p.path.includes('/Roulette One/')).map((p) => [p.at]);
  if (check(pads.length > 0, 'the first table\'s pad shows', JSON.stringify(s.pads))) {
    // From the front of the table (the -x side), slowing down, so the player stops on the pad
    // and not against the table behind it.
    const pad = pads[0][0];
    await walkTo([pad[0] - 1.5, 0, pad[2]], 0.5, 15000);
    // The stick is let go a few frames after the page saw the player arrive: the player walks on
    // by that much. Let go earlier by what the last try overshot, until it stops on the pad.
    let at = null, lead = 0.3;
    for (let attempt = 0; attempt < 4; attempt++) {
      at = await walkTo(pad, lead, 10000);
      await sleep(400);
      const stop = (await inspect(page)).player;
      const off = Math.hypot(stop[0] - pad[0], stop[2] - pad[2]);
      if (off < 0.45) break;
      lead = Math.max(0.3, Math.hypot(stop[0] - at[0], stop[2] - at[2]));
    }
    s = await waitFor(page, (x) => x.store.ID_CURRENCY_CURRENT === 700, 8000);
    const now = await inspect(page);
    check(s && s.store.MINIGAME_MACHINE_ROLLETE_UNLOCKED_1 === 1, 'standing on the pad buys the table for 300',
          `stopped at ${at}, now at ${now.player}, pad at ${pads[0][0]}: ${JSON.stringify(now.store)}`);
    const pulses = await page.evaluate(() => window.casinoVibrations.length);
    check(pulses > 0, 'the coins\' haptic taps vibrate', `${pulses} pulses`);
    // The new table's play spot is beside its pad: its round panel may open. Close it and step
    // back in front of the table, so the screens after this start from the open floor.
    await waitFor(page, (x) => button(x, 'X') || button(x, 'Menu'), 15000);
    const x = button(await inspect(page), 'X');
    if (x) await page.touchscreen.tap(x.x, x.y);
    await sleep(500);
    await walkTo([pad[0] - 3, 0, pad[2]], 0.8, 10000);
    await waitFor(page, (y) => button(y, 'Menu'), 10000);
  }

  // A second finger taps the Menu while the first still steers: the home screen comes back.
  const steer = await page.touchscreen.touchStart(270, 760);
  await steer.move(270, 730);
  s = await inspect(page);
  const menu = button(s, 'Menu');
  if (menu) {
    const tap = await page.touchscreen.touchStart(menu.x, menu.y);
    await sleep(50);
    await tap.end();
    s = await waitFor(page, (x) => button(x, 'Play'), 10000);
    check(s, 'a second finger taps a widget while the first is on the joystick');
  }
  await steer.end();
  await sleep(300);
  // Back to play.
  s = await inspect(page);
  if (button(s, 'Play')) {
    await page.touchscreen.tap(button(s, 'Play').x, button(s, 'Play').y);
    await waitFor(page, (x) => button(x, 'Menu') && !button(x, 'Play'), 5000);
    await sleep(300);
  }
  check(await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0 && visualViewport.scale === 1),
        'the page did not scroll or zoom under the fingers');

  // A hidden page stops the game; shown again, it goes on.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const hiddenAt = await inspect(page);
  await sleep(1000);
  const stillHidden = await inspect(page);
  check(hiddenAt.hidden && stillHidden.frame === hiddenAt.frame, 'a hidden page pauses the game',
        `frames ${hiddenAt.frame} then ${stillHidden.frame}`);
  await setHidden(false);
  await sleep(500);
  const shown = await inspect(page);
  check(!shown.hidden && shown.frame > stillHidden.frame && Math.abs(shown.time - stillHidden.time) < 1,
        'shown again it resumes, without counting the time away', `time ${stillHidden.time} then ${shown.time}`);

  // The picture: the casino drawn, not one flat colour.
  await sleep(500);
  let png = await page.screenshot({path: path.join(outDir, 'play-portrait.png')});
  let n = await colours(page, png);
  check(n > 200, 'the casino is drawn in portrait', `${n} colours`);
  figures.push(`frames per second at 540x960: ${(await fps(page)).toFixed(1)} (the frame's own work ${(await inspect(page)).stepMs.toFixed(1)} ms)`);

  // Landscape, then a 3x phone: the canvas follows the CSS size at the device's pixels, capped.
  await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  s = await waitFor(page, (x) => x.drawable[0] === 1280 && x.drawable[1] === 720, 3000);
  check(s, 'the canvas follows a turn to landscape (1280x720)');
  png = await page.screenshot({path: path.join(outDir, 'play-landscape.png')});
  n = await colours(page, png);
  check(n > 200, 'the casino is drawn in landscape', `${n} colours`);
  figures.push(`frames per second at 1280x720: ${(await fps(page)).toFixed(1)} (the frame's own work ${(await inspect(page)).stepMs.toFixed(1)} ms)`);
  await page.setViewport({width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  s = await waitFor(page, (x) => x.css[0] === 360, 3000);
  check(s && s.drawable[0] === 720 && s.drawable[1] === 1280, 'a 3x screen is drawn at twice its CSS size (the cap)',
        s && JSON.stringify(s.drawable));
  await page.setViewport({width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true});

  // Memory as the page holds it.
  const mem = await page.evaluate(() => ({
    wasm: (window.Module.HEAP8 || {}).byteLength || (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : 0),
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
  }));
  figures.push(`memory: WebAssembly heap ${(mem.wasm / 1048576).toFixed(0)} MB, JavaScript heap ${(mem.js / 1048576).toFixed(1)} MB`);

  // ---- saves that last ----
  s = await waitFor(page, (x) => x.save.unsaved === 0, 5000);
  check(s, 'every change is saved within moments');
  let stored = await savedInBrowser(page);
  s = await inspect(page);
  check(JSON.stringify(stored.kv) === JSON.stringify(s.store), 'the browser keeps the same keys and values as the game',
        `${JSON.stringify(stored.kv)} vs ${JSON.stringify(s.store)}`);
  check(stored.analytics > 0 && consoleLines.some((l) => l.text.startsWith('analytics {')),
        'analytics lines go to the console and to the log in storage', `${stored.analytics} kept`);

  // A write that fails (the storage refuses) is reported, kept and retried until it lands.
  await page.evaluate(() => {
    window.__realTransaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode) {
      if (mode === 'readwrite' && String(names) === 'kv') throw new DOMException('the disk is full', 'QuotaExceededError');
      return window.__realTransaction.apply(this, arguments);
    };
  });
  // A table just bought holds the game's attention for a moment (its camera, its bundles).
  await waitFor(page, (x) => button(x, 'Menu') || button(x, 'Settings'), 15000);
  const openSettings = async () => {
    // The Menu in play goes back to the home screen, where Settings is.
    let x = await inspect(page);
    const m = button(x, 'Menu');
    if (m && !button(x, 'Play')) {
      await page.touchscreen.tap(m.x, m.y);
      x = await waitFor(page, (y) => button(y, 'Settings'), 10000);
      await sleep(500);
      x = await inspect(page);
    }
    const st = button(x, 'Settings');
    if (st) await page.touchscreen.tap(st.x, st.y);
    const open = await waitFor(page, (y) => button(y, 'Close'), 10000);
    await sleep(700);  // the panel's opening tween
    return open && inspect(page);
  };
  s = await openSettings();
  let toggled = null;
  if (check(s, 'the settings panel opens again from the home screen')) {
    const sound = s.buttons.find((b) => b.path.endsWith('/Sound'));
    await page.touchscreen.tap(sound.x, sound.y);
    // Generous: a retry comes every 30 frames, and a software-rendered page on 2 cores draws a few a second.
    toggled = await waitFor(page, (x) => x.save.failing, 20000);
    check(toggled && toggled.log.some((l) => l.includes('cannot save to the browser\'s storage') && l.includes('QuotaExceededError')),
          'a refused write is reported in the log', toggled && JSON.stringify(toggled.log.slice(-3)));
    check(toggled && toggled.save.unsaved > 0, 'the refused change is kept');
    await page.evaluate(() => { IDBDatabase.prototype.transaction = window.__realTransaction; });
    s = await waitFor(page, (x) => !x.save.failing && x.save.unsaved === 0, 30000);
    check(s && s.log.some((l) => l.includes('saving to the browser\'s storage works again')), 'the retry saves it once the storage takes writes again');
    stored = await savedInBrowser(page);
    check(s && JSON.stringify(stored.kv) === JSON.stringify(s.store), 'after the retry the browser holds what the game holds');
    s = await inspect(page);
    if (button(s, 'Close')) await page.touchscreen.tap(button(s, 'Close').x, button(s, 'Close').y);
  }
  const beforeReload = (await inspect(page)).store;

  // A second tab on the same save says so and never writes.
  const second = await browser.newPage();
  watch(second, 'second');
  await second.setViewport({width: 540, height: 960, isMobile: true, hasTouch: true});
  await second.goto(url, {waitUntil: 'load'});
  await loaded(second);
  let s2 = await inspect(second);
  const banner = await second.$eval('#banner', (e) => (e.hidden ? '' : e.textContent));
  check(s2.save.readOnly && banner.includes('another tab'), 'a second tab says the game is open in another tab', banner);
  const kvBefore = JSON.stringify((await savedInBrowser(page)).kv);
  await second.touchscreen.tap(button(s2, 'Settings').x, button(s2, 'Settings').y);
  s2 = await waitFor(second, (x) => button(x, 'Close'), 3000);
  await sleep(700);
  if (s2) {
    s2 = await inspect(second);
    const sound = s2.buttons.find((b) => b.path.endsWith('/Sound'));
    await second.touchscreen.tap(sound.x, sound.y);
    await sleep(1000);
  }
  check(JSON.stringify((await savedInBrowser(page)).kv) === kvBefore, 'the second tab writes nothing to the save');
  await second.close();

  // Reload: the save is still there; the first-start grant is not given again.
  await page.reload({waitUntil: 'load'});
  await loaded(page);
  s = await inspect(page);
  const kept = ['ID_CURRENCY_CURRENT', 'ID_CURRENCY_CHIPS_CURRENT', 'IS_FIRST_TIME', 'Collection_LifeTime_Money']
    .filter((k) => k in beforeReload);
  check(kept.every((k) => s.store[k] === beforeReload[k]) && s.store.ID_CURRENCY_CHIPS_CURRENT === beforeReload.ID_CURRENCY_CHIPS_CURRENT,
        'after a reload the save is as it was', `${JSON.stringify(s.store)} vs ${JSON.stringify(beforeReload)}`);
  check(grants('first') === 1, 'the first-start grant is not given twice', `${grants('first')} grants`);
  check(s.log.some((l) => /store: [1-9]\d* saved entries read/.test(l)), 'the game read its entries from the browser\'s storage');
  await page.close();

  // A browser restart, offline: the service worker serves the game and the save is still there.
  await browser.close();
  browser = await launch();
  page = await browser.newPage();
  watch(page, 'offline');
  await page.setViewport({width: 540, height: 960, isMobile: true, hasTouch: true});
  await page.goto(url, {waitUntil: 'load'});  // the worker takes control of this visit
  await loaded(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  let offlineOk = true;
  try {
    await page.reload({waitUntil: 'load'});
    await loaded(page, 30000);
  } catch (e) {
    offlineOk = false;
  }
  check(offlineOk, 'the game loads with no network after the first visit');
  if (offlineOk) {
    s = await inspect(page);
    check(kept.every((k) => s.store[k] === beforeReload[k]), 'after a browser restart the save is as it was', JSON.stringify(s.store));
    check(grants('offline') === 0, 'no first-start grant after the restart either');
  }
  await page.setOfflineMode(false);
  await page.close();

  // ---- the headless first loop, in the page ----
  if (nativeBin && sourceDir) {
    page = await browser.newPage();
    watch(page, 'scenario');
    const scenario = 'tests-data/first_loop_1.txt';
    await page.goto(`${url}?scenario=${scenario}`, {waitUntil: 'load'});
    await page.waitForFunction('window.casinoScenario !== undefined', {timeout: 180000});
    const result = await page.evaluate(() => window.casinoScenario);
    check(result.code === 0, 'the first-loop script passes in the page', result.err.split('\n').slice(-5).join(' | '));
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'casino-native-'));
    let native = '';
    try {
      native = execFileSync(nativeBin, ['--headless', '--seed', '1', '--save', path.join(tmp, 'save.db'), '--scenario',
                                        path.join(sourceDir, 'tests/e2e/data/first_loop_1.txt')],
                            {env: {...process.env, CASINO_ASSETS: path.join(sourceDir, 'assets'), XDG_DATA_HOME: tmp},
                             stdio: ['ignore', 'pipe', 'ignore']}).toString();
    } catch (e) {
      native = e.stdout ? e.stdout.toString() : '';
    }
    fs.rmSync(tmp, {recursive: true, force: true});
    check(native.length > 0 && native === result.out, 'the page plays the script exactly as the native build',
          `native ${native.length} bytes, page ${result.out.length} bytes`);
    await page.close();
  }
} catch (e) {
  check(false, 'the browser test ran to its end', e.stack || String(e));
} finally {
  await browser.close().catch(() => {});
  fs.rmSync(profile, {recursive: true, force: true});
}

const errors = consoleLines.filter((l) => l.text.startsWith('pageerror'));
check(errors.length === 0, 'no script errors on the page', errors.map((l) => l.text).join(' | '));
for (const f of figures) console.log(`figure: ${f}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
