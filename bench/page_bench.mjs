// Figures of the browser page: what a first visit transfers (raw and gzip); the time
// from navigation start to the window ready for input against the browser's floor,
// for a first visit and for a returning user, at full speed and with Chromium's CPU
// throttled 4× (a mid-range phone); one cut-group run through the page's own event
// path; and the bet lists and counts of one line in the bet window. Prints figures;
// judges nothing.
//   node bench/page_bench.mjs [ROUNDS [WARMUP]]   (default 31 and 3; needs
//                                                  build/web/site, or SITE, and `npm ci`
//                                                  in tests/adapters/web)
//
// The floor (bench/floor_page.html) shows the same nine elements in the page's font
// and size and puts the focus in the first box from one module script. Both are ready
// at the later of their first contentful paint (layout and font done, the window on
// the screen) and the focus arriving in Text1, as the same script, added to every
// document, records them. Each round visits the floor and the page in turns which
// goes first, each visit in a new tab: a first visit in a new browser context (no
// cache, no service worker), then a returning user in a new tab of that context,
// after the page's service worker has been stopped as it is after a while away (the
// floor then comes from the HTTP cache). Warm-up rounds are not counted. The server
// keeps every file in memory, and the time it spends per visit is printed with its
// share of the figure.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { cpus } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, ready, site } from '../tests/adapters/web/browser.mjs';

const rounds = Number(process.argv[2] ?? 31);
const warmup = Number(process.argv[3] ?? 3);
if (!Number.isInteger(rounds) || rounds < 1) throw new Error(`ROUNDS is no positive whole number: ${process.argv[2]}`);
if (!Number.isInteger(warmup) || warmup < 0) throw new Error(`WARMUP is no whole number: ${process.argv[3]}`);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

// A 95 % interval of the median by the percentile bootstrap: the median of 10,000
// resamples (with replacement) of the values, from a fixed seed.
function bootstrap(values, resamples = 10000) {
  let seed = 20261217;
  const random = () => {  // mulberry32
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const medians = [];
  for (let i = 0; i < resamples; i++) medians.push(median(values.map(() => values[Math.floor(random() * values.length)])));
  medians.sort((a, b) => a - b);
  return [medians[Math.floor(0.025 * resamples)], medians[Math.ceil(0.975 * resamples) - 1]];
}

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

// ---- The server: the site under /, the floor under /floor/, every file read once
// into memory; a file may be cached for an hour. It notes when each request arrived
// (wall clock) and how long its handler ran.
const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.svg': 'image/svg+xml',
};
const files = new Map();
const load = (folder, prefix) => {
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    if (statSync(path).isFile()) files.set(prefix + name, { body: readFileSync(path), type: kTypes[extname(name)] });
  }
};
load(site, '/');
load(new URL('.', import.meta.url).pathname, '/floor/');
let served = [];
const server = createServer((request, response) => {
  const arrived = Date.now();
  const start = process.hrtime.bigint();
  let path = normalize(new URL(request.url, 'http://x').pathname);
  if (path.endsWith('/')) path += 'index.html';
  const file = files.get(path);
  if (!file) {
    response.writeHead(404).end();
  } else {
    response.writeHead(200, { 'Content-Type': file.type ?? 'application/octet-stream', 'Cache-Control': 'max-age=3600' });
    response.end(file.body);
  }
  served.push({ arrived, ms: Number(process.hrtime.bigint() - start) / 1e6 });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}/`;

// Added to every document before its own scripts: the moment it is ready for input.
function readiness() {
  let painted;
  let focused;
  const done = () => {
    if (painted !== undefined && focused !== undefined) globalThis.benchReady = Math.max(painted, focused);
  };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.name === 'first-contentful-paint') painted = entry.startTime;
    }
    done();
  }).observe({ type: 'paint', buffered: true });
  document.addEventListener('focusin', (event) => {
    if (focused === undefined && event.target.id === 'Text1') focused = performance.now();
    done();
  }, true);
}

const chromium = await launch();
try {
  // One visit in a new tab of `context`: the ready time, and what the server did for
  // it until then (the requests that arrived before the page was ready).
  const visit = async (context, url, isPage, throttle) => {
    const tab = await context.newPage();
    if (throttle > 1) await tab.emulateCPUThrottling(throttle);
    await tab.evaluateOnNewDocument(readiness);
    served = [];
    await tab.goto(url);
    await tab.waitForFunction(() => globalThis.benchReady !== undefined, { timeout: 60000 });
    if (isPage) await ready(tab);
    const [ms, readyAt] = await tab.evaluate(() => [globalThis.benchReady, performance.timeOrigin + globalThis.benchReady]);
    const before = served.filter((request) => request.arrived <= readyAt);
    const server = { requests: before.length, ms: before.reduce((sum, request) => sum + request.ms, 0) };
    return { tab, ms, server };
  };
  // A first visit in a new context and a returning one in a new tab of it.
  const visitor = async (url, isPage, throttle) => {
    const context = await chromium.browser.createBrowserContext();
    const first = await visit(context, url, isPage, throttle);
    if (isPage) {
      await first.tab.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
      const cdp = await first.tab.createCDPSession();
      await cdp.send('ServiceWorker.enable');
      await cdp.send('ServiceWorker.stopAllWorkers');
    }
    await first.tab.close();
    const again = await visit(context, url, isPage, throttle);
    if (isPage && (await again.tab.evaluate(() => performance.getEntriesByType('navigation')[0].deliveryType)) !== 'cache-storage') {
      throw new Error('the returning visit was not answered from the service worker\'s cache');
    }
    await context.close();
    return { first, again };
  };

  console.log(`\n== Navigation start to ready for input: ${rounds} rounds after ${warmup} warm-up rounds, ` +
    `floor and page in turns, ${cpus().length} cores; Chromium ${await chromium.browser.version()}`);
  console.log('| visit | CPU | page (median) | floor (median) | ratio page/floor (median of rounds) | 95 % interval |');
  console.log('| --- | --- | --- | --- | --- | --- |');
  const serverRows = [];
  for (const throttle of [1, 4]) {
    const times = { page: { first: [], again: [] }, floor: { first: [], again: [] } };
    const servers = { page: { first: [], again: [] }, floor: { first: [], again: [] } };
    for (let round = -warmup; round < rounds; round++) {
      const order = (round + warmup) % 2 === 0 ? ['floor', 'page'] : ['page', 'floor'];
      for (const kind of order) {
        const seen = await visitor(kind === 'page' ? origin : `${origin}floor/floor_page.html`, kind === 'page', throttle);
        if (round < 0) continue;
        for (const when of ['first', 'again']) {
          times[kind][when].push(seen[when].ms);
          servers[kind][when].push({ ...seen[when].server, share: seen[when].server.ms / seen[when].ms });
        }
      }
    }
    for (const [when, label] of [['first', 'first visit'], ['again', 'returning user']]) {
      const ratios = times.page[when].map((ms, i) => ms / times.floor[when][i]);
      const [low, high] = bootstrap(ratios);
      console.log(`| ${label} | ${throttle === 1 ? 'full speed' : `${throttle}× throttled`} | ` +
        `${median(times.page[when]).toFixed(1)} ms | ${median(times.floor[when]).toFixed(1)} ms | ` +
        `${median(ratios).toFixed(2)} | ${low.toFixed(2)} to ${high.toFixed(2)} |`);
      for (const kind of ['page', 'floor']) {
        const rows = servers[kind][when];
        serverRows.push(`${kind.padEnd(5)} ${label.padEnd(14)} CPU ${throttle}×: ${median(rows.map((row) => row.requests))} ` +
          `requests, ${median(rows.map((row) => row.ms)).toFixed(3)} ms in its handler, ` +
          `${(100 * median(rows.map((row) => row.share))).toFixed(2)} % of the figure (medians)`);
      }
    }
  }
  console.log('\nThe server (node:http in this script, every file in memory) per visit, until ready:');
  for (const row of serverRows) console.log(row);

  // ---- One cut-group run through the page's dispatch: a click on "段  组" goes through
  // the page's event queue and DispatchEvent into Form_Dz, whose handler reads the
  // three boxes and writes the line. A change of Text6, which has no handler, takes
  // the same way and shows what the way itself costs.
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(origin);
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
  console.log('\n== One cut-group run through the page\'s dispatch (7 × 20000 runs each, µs per run)');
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
  await betsPage.goto(origin);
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
  await new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); });
}
