// The game in headless Chromium on a phone's viewport with touch: the page loads without
// console errors, a new player lands in level 1, taps on the vehicles win it, the won panel's
// continue returns to the menu, and a reload keeps level 2 and the coins. The page's probe
// (carpool_web_probe) only says where the vehicles and buttons are; every tap is a touch.
//
//   node browser_test.mjs BUILD_WEB_FOLDER [PICTURES_FOLDER]
// Prints "web: ..." lines with the figures measured, then "N passed, N failed".
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { serve, endless } from './serve.mjs';

// playwright-core lives in the web cache (scripts/web puts it there; NODE_PATH names it).
const { chromium } = createRequire(import.meta.url)('playwright-core');

const build = process.argv[2] || 'build/web';
const pictures = process.argv[3] || `${build}/pictures`;
mkdirSync(pictures, { recursive: true });

let passed = 0, failed = 0;
function check(what, ok, detail = '') {
  if (ok) { passed++; console.log(`ok: ${what}`); }
  else { failed++; console.log(`FAILED: ${what}${detail ? ` (${detail})` : ''}`); }
  return ok;
}

const server = await serve(build, 0);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await chromium.launch({
  executablePath: process.env.CARPOOL_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // WebGL2 on the CPU: no GPU here.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox'],
});
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
});
const page = await context.newPage();
const problems = [];
page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
page.on('pageerror', (e) => problems.push(String(e)));

const probe = () => page.evaluate(() => {
  if (!window.Module || !Module._carpool_web_probe) return {};
  return JSON.parse(UTF8ToString(Module._carpool_web_probe()));
});
async function waitFor(what, condition, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const state = await probe();
    if (condition(state)) return state;
    if (Date.now() > end) { check(what, false, `last state ${JSON.stringify(state).slice(0, 300)}`); return null; }
    await page.waitForTimeout(100);
  }
}
// Taps the button `which` ("continue", "play", "consent") until `done` holds, as a player taps again
// when the first tap came while the panel was still settling.
async function tapUntil(which, done, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const state = await probe();
    if (done(state)) return state;
    if (state[which]) await page.touchscreen.tap(state[which].x, state[which].y);
    for (let i = 0; i < 15; i++) {
      await page.waitForTimeout(100);
      const after = await probe();
      if (done(after)) return after;
    }
  }
  return null;
}
async function firstFrame() {
  await page.waitForFunction(() => window.Module && Module.firstFrameAt, null, { timeout: 60000 });
  return page.evaluate(() => Module.firstFrameAt);
}

try {
  await page.goto(url);
  const firstFrameMs = await firstFrame();
  console.log(`web: first frame ${firstFrameMs.toFixed(0)} ms after navigation`);

  // A new player agrees to the privacy terms first, tapping the box, play and agree.
  await page.screenshot({ path: `${pictures}/consent.png` });
  const agreed = await tapUntil('consent', (s) => s.firstStart === false, 60);
  check('a new player agrees to the privacy terms by tapping', agreed !== null);

  // Then the menu presses play for level 1 by itself.
  let state = await waitFor('a new player lands in level 1',
    (s) => s.playing && s.level === 1 && s.idle && s.vehicles && s.vehicles.length > 0, 30);
  if (state) check('a new player lands in level 1', true);
  await page.screenshot({ path: `${pictures}/level1.png` });

  // Tap the vehicles: the one the guide's hand points at, else one with a free way.
  const coinsBefore = state ? state.coins : 0;
  for (let taps = 0; state && state.panel !== 'complete' && taps < 40; taps++) {
    state = await waitFor('the board comes to rest between taps', (s) => s.idle || s.panel === 'complete' || !s.playing, 20);
    if (!state || state.panel === 'complete' || !state.playing) break;
    const waiting = state.vehicles.filter((v) => !v.left);
    const next = waiting.find((v) => v.guided) || waiting.find((v) => v.free);
    if (!next) break;
    await page.touchscreen.tap(next.x, next.y);
    await page.waitForTimeout(250);
  }
  state = await waitFor('level 1 is won: the complete panel offers continue', (s) => s.panel === 'complete' && s.continue, 40);
  if (state) check('level 1 is won: the complete panel offers continue', true);
  // The taps were the player's first touches: the sound has started, the clips are decoded.
  const sound = await page.evaluate(() => Module.carpoolAudio && {
    state: Module.carpoolAudio.context.state, clips: Object.keys(Module.carpoolAudio.buffers).length,
    voices: Object.keys(Module.carpoolAudio.voices).length });
  check('the sound plays through Web Audio after the first touch',
    sound && sound.state === 'running' && sound.clips > 0 && sound.voices > 0, JSON.stringify(sound));
  state = await tapUntil('continue', (s) => s.panel === 'menu' && s.level === 2 && s.play, 30);
  check('continue returns to the menu on level 2', state !== null);
  const won = await waitFor('the coins finish counting', (s) => s.panel === 'menu' && !s.counting, 10);
  await page.screenshot({ path: `${pictures}/menu.png` });
  check('winning level 1 paid coins', won.coins > coinsBefore, `${coinsBefore} -> ${won.coins}`);
  await waitFor('the player folder is written to IndexedDB', (s) => s.saved > 0, 10);

  // A reload starts from what IndexedDB kept.
  await page.reload();
  await firstFrame();
  const back = await waitFor('a reload shows the menu again', (s) => s.panel === 'menu' && s.play, 30);
  if (back) {
    check('a reload keeps level 2', back.level === 2, `level ${back.level}`);
    check('a reload keeps the coins', back.coins === won.coins, `${won.coins} -> ${back.coins}`);
  }

  // Hiding the tab mid-level is the pause: its save point (a life is owed for the level left)
  // is written, and IndexedDB holds every file of the player's folder as it is now.
  if (back) {
    const playing = await tapUntil('play', (s) => s.playing && s.level === 2 && s.idle, 30);
    check('the play button starts level 2', playing !== null);
    await page.screenshot({ path: `${pictures}/level2.png` });
    if (playing) {
      check('a level starts with no life owed', playing.leftMidLevel === 0, `leftMidLevel ${playing.leftMidLevel}`);
      await page.evaluate(() => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      const hidden = await waitFor('hiding the tab writes the player folder',
        (s) => s.leftMidLevel === 1 && s.saved > playing.saved && !s.writing, 10);
      if (hidden) check('hiding the tab mid-level saves a life owed and writes the player folder', true);
      const stale = await page.evaluate(() => new Promise((done) => {
        const open = indexedDB.open('/player');
        open.onsuccess = () => {
          const store = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA');
          const files = FS.readdir('/player').filter((n) => FS.isFile(FS.stat('/player/' + n).mode));
          const differ = [];
          let left = files.length;
          if (!left) done(['no files']);
          for (const name of files) {
            const get = store.get('/player/' + name);
            get.onsuccess = () => {
              const kept = get.result && get.result.contents;
              const now = FS.readFile('/player/' + name);
              if (!kept || kept.length !== now.length || kept.some((b, i) => b !== now[i])) differ.push(name);
              if (--left === 0) done(differ);
            };
          }
        };
        open.onerror = () => done(['IndexedDB did not open']);
      }));
      check('IndexedDB holds the player folder as the pause left it', stale.length === 0, stale.join(', '));
    }
  }
  // Web requests go through the browser's fetch; the answer comes back in a later frame.
  // `connect` (seconds) and `most` (bytes) set the request's connect time-out and answer limit.
  const ask = (url, body, connect = 0, most = 0) => page.evaluate(async ([url, body, connect, most]) => {
    Module.ccall('carpool_web_request', null, ['string', 'string', 'number', 'number'], [url, body, connect, most]);
    for (let i = 0; i < 50; i++) {
      const answer = UTF8ToString(Module._carpool_web_answer());
      if (answer) return JSON.parse(answer);
      await new Promise((r) => setTimeout(r, 100));
    }
    return null;
  }, [url, body, connect, most]);
  const base = `http://127.0.0.1:${server.address().port}`;
  const posted = await ask(`${base}/echo`, '{"level":2}');
  check('a POST reaches the server with its body and headers and its answer comes back',
    posted && posted.status === 201 && posted.transferred &&
    JSON.parse(posted.body).body === '{"level":2}' && JSON.parse(posted.body).check === 'yes', JSON.stringify(posted));
  const got = await ask(`${base}/manifest.webmanifest`, '');
  check('a GET brings back the whole file', got && got.status === 200 && got.transferred &&
    JSON.parse(got.body).short_name === 'Carpool', JSON.stringify(got).slice(0, 200));
  // An answer that never ends is cut off once past its limit, and the browser stops taking it.
  const cut = await ask(`${base}/endless`, '', 0, 100000);
  await new Promise((r) => setTimeout(r, 200));
  check('an endless answer fails once it is past its limit, while it arrives',
    cut && !cut.transferred && cut.error.includes('longer than 100000') && endless.closed && endless.sent < 1000000,
    JSON.stringify(cut) + ` sent ${endless.sent}, closed ${endless.closed}`);
  // A server that never answers is given up after the connect time-out, long before the whole one.
  const started = Date.now();
  const silent = await ask(`${base}/silent`, '', 1, 0);
  const waited = Date.now() - started;
  check('a server that never answers is given up after the connect time-out',
    silent && !silent.transferred && silent.error.includes('connect time-out') && waited < 3000,
    JSON.stringify(silent) + ` after ${waited} ms`);
  check('the page logged no console errors', problems.length === 0, problems.slice(0, 5).join(' | '));
} catch (e) {
  check('the browser test ran to its end', false, String(e));
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
