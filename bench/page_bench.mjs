// Figures of the browser page: what a first visit transfers (raw and gzip), the time
// from navigation start to the window ready for input against a plain-HTML page with
// the same nine elements (the browser's floor), and one cut-group run through the
// page's own event path. Prints figures; judges nothing.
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
} finally {
  await chromium.close();
  await server.stop();
  await floor.stop();
}
