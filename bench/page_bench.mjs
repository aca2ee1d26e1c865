// Figures of the browser page: what a first visit transfers (raw and gzip), the time
// from navigation start to the window ready for input against a plain-HTML page with
// the same nine elements (the browser's floor), one cut-group run through the page's
// own event path, and the bet lists and counts of one line in the bet window. Prints
// figures; judges nothing.
//   node bench/page_bench.mjs [RUNS]   (default 21; needs build/web/site and `npm ci`
//                                       in tests/adapters/web)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { cpus } from 'node:os';
import { serve, launch, ready, site } from '../tests/adapters/web/browser.mjs';

const runs = Number(process.argv[2] ?? 21);
if (!Number.isInteger(runs) || runs < 1) throw new Error(`RUNS is no positive whole number: ${process.argv[2]}`);

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

// ---- Sizes: every file of the site, as stored and as gzip -9 would send it.
console.log(`== Sizes of ${site}`);
let total = 0;
let totalGzip = 0;
let code = 0;
for (const name of readdirSync(site).sort()) {
  const path = join(site, name);
  if (!statSync(path).isFile()) continue;
  const bytes = readFileSync(path);
  const gzip = gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  totalGzip += gzip;
  if (name === 'duanzu.wasm' || name === 'duanzu.js') code += gzip;
  console.log(`${name.padEnd(22)} ${String(bytes.length).padStart(8)} bytes  ${String(gzip).padStart(7)} gzip`);
}
console.log(`${'all files'.padEnd(22)} ${String(total).padStart(8)} bytes  ${String(totalGzip).padStart(7)} gzip`);
console.log(`wasm and script after gzip: ${kb(code)} (goal: at most 150 KB)`);

const server = await serve(site);
const floor = await serve(new URL('.', import.meta.url).pathname);
const chromium = await launch();
try {
  // ---- Start-up: each visit in a fresh browser context (no cache, no service worker).
  const visit = async (url, isPage, again) => {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url);
    if (isPage) await ready(page);
    if (again) {
      // A second visit, answered by the service worker from its cache.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await page.reload();
      await ready(page);
    }
    const ms = await page.evaluate((waitForMark) => {
      if (waitForMark) return performance.getEntriesByName('duanzu-ready')[0].startTime;
      return performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd;
    }, isPage);
    await context.close();
    return ms;
  };
  const times = { floor: [], module: [], first: [], again: [] };
  for (let i = 0; i < runs; i++) {
    times.floor.push(await visit(`${floor.url}floor_page.html`, false, false));
    times.module.push(await visit(`${floor.url}floor_page_module.html`, false, false));
    times.first.push(await visit(server.url, true, false));
    times.again.push(await visit(server.url, true, true));
  }
  console.log(`== Navigation start to ready for input (${runs} runs each, interleaved, ${cpus().length} cores)`);
  const row = (label, values) => console.log(`${label.padEnd(44)} median ${median(values).toFixed(1)} ms` +
    `  (min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)})`);
  row('plain-HTML floor page (DOMContentLoaded)', times.floor);
  row('the floor with one empty module script', times.module);
  row('DuanZu page, first visit', times.first);
  row('DuanZu page, again (from the service worker)', times.again);
  console.log(`ratio to the floor, first visit: ${(median(times.first) / median(times.floor)).toFixed(2)}`);

  // ---- One cut-group run through the page's dispatch: a click on "段  组" goes through
  // the page's event queue and DispatchEvent into Form_Dz, whose handler reads the
  // three boxes and writes the line. A change of Text6, which has no handler, takes
  // the same way and shows what the way itself costs.
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(server.url);
  await ready(page);
  for (const digit of '123') await page.keyboard.press(digit);
  const result = await page.evaluate(async () => {
    const button = document.getElementById('Command5');
    const text6 = document.getElementById('Text6');
    const idle = async () => {
      while (document.querySelector('[aria-busy]')) await new Promise((resolve) => setTimeout(resolve, 0));
    };
    const batch = async (count, event) => {
      const start = performance.now();
      for (let i = 0; i < count; i++) event(i);
      await idle();
      return ((performance.now() - start) / count) * 1000;
    };
    const click = () => button.click();
    const change = (i) => {
      text6.value = i % 2 === 0 ? '0' : '1';
      text6.dispatchEvent(new InputEvent('input', { inputType: 'insertText' }));
    };
    await batch(2000, click);  // warm-up
    await batch(2000, change);
    const cutGroup = [];
    const empty = [];
    for (let i = 0; i < 7; i++) {
      cutGroup.push(await batch(20000, click));
      empty.push(await batch(20000, change));
    }
    text6.value = '';
    button.click();
    await idle();
    return { cutGroup, empty, line: text6.value };
  });
  await context.close();
  console.log('== One cut-group run through the page\'s dispatch (7 × 20000 runs each, µs per run)');
  const us = (label, values) => console.log(`${label.padEnd(52)} median ${median(values).toFixed(2)} µs` +
    `  (min ${Math.min(...values).toFixed(2)}, max ${Math.max(...values).toFixed(2)})`);
  us('click on 段  组 to the line written', result.cutGroup);
  us('a change of Text6, which runs no handler', result.empty);
  console.log(`the cut-group run itself: ${(median(result.cutGroup) - median(result.empty)).toFixed(2)} µs ` +
    `(goal: under 5 µs); the line: ${result.line}`);

  // ---- The bet lists and counts of one line: the bet window's box changes (an
  // `input` event, as typing makes), and the change goes through the page's event
  // queue and DispatchEvent into Form_Bets, which reads the line, works out the
  // three lists, their counts, cost and chance, and writes them into the page (the
  // notes, and the rows each list draws). Two lines take turns, so every change
  // does the whole work. Timed in the page with performance.now: once in batches,
  // the browser's layout left for later as typing leaves it, and once a change at a
  // time with the page laid out afterwards (what the next frame would do).
  const betsContext = await chromium.browser.createBrowserContext();
  const betsPage = await betsContext.newPage();
  await betsPage.goto(server.url);
  await ready(betsPage);
  await betsPage.keyboard.down('Control');
  await betsPage.keyboard.press('KeyB');
  await betsPage.keyboard.up('Control');
  await betsPage.waitForSelector('#Form_Bets:not([hidden])');
  const bets = await betsPage.evaluate(async () => {
    const box = document.getElementById('InputBox');
    const frame = document.getElementById('Form_Bets');
    const lines = ['36-874-01259', '09-145-23678'];
    const change = (i) => {
      box.value = lines[i % 2];
      box.dispatchEvent(new InputEvent('input', { inputType: 'insertText' }));
    };
    const idle = async () => {
      while (document.querySelector('[aria-busy]')) await new Promise((resolve) => setTimeout(resolve, 0));
    };
    const batch = async (count) => {
      const start = performance.now();
      for (let i = 0; i < count; i++) change(i);
      await idle();
      return ((performance.now() - start) / count) * 1000;
    };
    // One change, then the page laid out; the queue's steps are microtasks, so the
    // wait for them spins on microtasks only.
    const laidOut = async (count) => {
      const start = performance.now();
      for (let i = 0; i < count; i++) {
        change(i);
        while (frame.hasAttribute('aria-busy')) await null;
        document.documentElement.getBoundingClientRect();
      }
      return ((performance.now() - start) / count) * 1000;
    };
    await batch(500);  // warm-up
    const batched = [];
    const single = [];
    for (let i = 0; i < 7; i++) {
      batched.push(await batch(5000));
      single.push(await laidOut(2000));
    }
    const straight = document.querySelector('#StraightList [role=option]');
    return { batched, single, status: document.getElementById('StatusNote').textContent,
      count: straight.getAttribute('aria-setsize') };
  });
  await betsContext.close();
  console.log('== The bet lists and counts of one line in the bet window (7 × 5000 and 7 × 2000 changes, µs each)');
  us('a change of the box to its lists and counts written', bets.batched);
  us('the same, one at a time, the page laid out after each', bets.single);
  console.log(`(goal: under 200 µs); the last line: ${bets.count} 直选 bets, ${bets.status.split('\n')[0]}`);
} finally {
  await chromium.close();
  await server.stop();
  await floor.stop();
}
