// The web build's figures: the transferred (gzip) size of carpool.wasm, .js and .data, the
// time from navigation to the first drawn frame, and the frame time of a big level, in headless
// Chromium on a 390x844 phone viewport.
//
//   node measure.mjs BUILD_WEB_FOLDER [LEVEL]      (LEVEL: 88, the level with the longest file)
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { createRequire } from 'node:module';
import { serve } from './serve.mjs';

const { chromium } = createRequire(import.meta.url)('playwright-core');
const build = process.argv[2] || 'build/web';
const level = Number(process.argv[3] || 88);

let total = 0;
for (const name of ['carpool.wasm', 'carpool.js', 'carpool.data']) {
  const bytes = readFileSync(`${build}/${name}`);
  const zipped = gzipSync(bytes, { level: 9 }).length;
  total += zipped;
  console.log(`web: ${name} ${(bytes.length / 1024).toFixed(0)} KiB, gzip ${(zipped / 1024).toFixed(0)} KiB`);
}
console.log(`web: gzip total ${(total / 1024 / 1024).toFixed(2)} MiB`);

const server = await serve(build, 0);
const browser = await chromium.launch({
  executablePath: process.env.CARPOOL_CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-sandbox'],
});
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: Number(process.env.CARPOOL_WEB_DPR || 3), isMobile: true, hasTouch: true });
const page = await context.newPage();
page.on('console', (m) => { if (/renderer|samples|GL/i.test(m.text())) console.log(`page: ${m.text()}`); });
const probe = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._carpool_web_probe())));
async function until(condition, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const state = await probe();
    if (condition(state)) return state;
    if (Date.now() > end) throw new Error(`timed out; last state ${JSON.stringify(state).slice(0, 200)}`);
    await page.waitForTimeout(100);
  }
}
// Intervals between the browser's animation frames over `count` frames, in ms.
const frameIntervals = (count) => page.evaluate((count) => new Promise((done) => {
  const gaps = []; let last = performance.now();
  const tick = (now) => { gaps.push(now - last); last = now; if (gaps.length < count) requestAnimationFrame(tick); else done(gaps); };
  requestAnimationFrame(tick);
}), count);
const summary = (gaps) => {
  const sorted = [...gaps].sort((a, b) => a - b);
  const mean = gaps.reduce((a, b) => a + b, 0) / gaps.length;
  return `mean ${mean.toFixed(1)} ms, median ${sorted[sorted.length >> 1].toFixed(1)} ms, 95th ${sorted[Math.floor(sorted.length * 0.95)].toFixed(1)} ms`;
};

try {
  const firsts = [];
  for (let run = 0; run < 3; run++) {
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html?measure&run=${run}`);
    await page.waitForFunction(() => window.Module && Module.firstFrameAt, null, { timeout: 60000 });
    firsts.push(await page.evaluate(() => Module.firstFrameAt));
  }
  console.log(`web: first frame after navigation ${firsts.map((t) => t.toFixed(0)).join(', ')} ms (3 loads)`);

  // A new player agrees to the privacy terms first: the box, play and agree, tapped until taken.
  for (const end = Date.now() + 60000; (await probe()).firstStart !== false;) {
    if (Date.now() > end) throw new Error('the privacy terms were never agreed to');
    const state = await probe();
    if (state.consent) await page.touchscreen.tap(state.consent.x, state.consent.y);
    await page.waitForTimeout(1500);
  }
  await until((s) => s.playing && s.idle, 30);
  console.log(`web: level 1 frames: ${summary(await frameIntervals(180))}; own work ${(await probe()).workMs} ms`);
  await page.evaluate((n) => Module._carpool_web_set_level(n), level);
  const menu = await until((s) => s.panel === 'menu' && s.play && s.level === level, 30);
  await page.touchscreen.tap(menu.play.x, menu.play.y);
  const board = await until((s) => s.playing && s.idle && s.vehicles.length > 0, 30);
  await page.screenshot({ path: `${build}/pictures/level${level}.png` }).catch(() => {});
  console.log(`web: level ${level} (${board.vehicles.length} vehicles) frames: ${summary(await frameIntervals(180))}; own work ${(await probe()).workMs} ms`);
} finally {
  await browser.close();
  server.close();
}
