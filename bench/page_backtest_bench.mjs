// Figures of the back-test window on the page: a press of "回测" on a history of
// 1,000, 10,000 and 100,000 draws, measured inside the page, a scroll step of the
// table of rows, and 10,000 draws merged into a kept history of 90,000 and of
// 100,000 in the page's IndexedDB. Prints figures; judges nothing.
//   node bench/page_backtest_bench.mjs [RUNS]   (default 9; needs build/web/site, or
//                                                SITE, and `npm ci` in tests/adapters/web)
import { cpus } from 'node:os';
import { crc32 } from 'node:zlib';
import { serve, launch, ready, site } from '../tests/adapters/web/browser.mjs';

const runs = Number(process.argv[2] ?? 9);
if (!Number.isInteger(runs) || runs < 1) throw new Error(`RUNS is no positive whole number: ${process.argv[2]}`);

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

// A history as a results page lists it, newest first, as the native benchmark makes
// it: "2010000<TAB>1 2 3 2024-01-01<CR><LF>" per draw, digits from a fixed seed.
function historyText(draws) {
  let seed = 20241;
  const digit = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor(seed / 65536) % 10;
  };
  const lines = [];
  for (let i = draws - 1; i >= 0; i--) lines.push(`${2010000 + i}\t${digit()} ${digit()} ${digit()} 2024-01-01\r\n`);
  return lines.join('');
}

// The kept history of `count` draws with periods from 2010000 on, as the program
// saves it (engine/history_file.h): oldest first, "2010000 123" per draw, between
// the format's first line and the closing line with the count and CRC-32.
function savedHistory(count) {
  let seed = 7;
  const digits = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return String(Math.floor(seed / 65536) % 1000).padStart(3, '0');
  };
  const lines = [];
  for (let i = 0; i < count; i++) lines.push(`${2010000 + i} ${digits()}\n`);
  const text = `DuanZu-history 1\n${lines.join('')}`;
  return { text: `${text}end ${count} crc32 ${crc32(text).toString(16).padStart(8, '0')}\n`, lines };
}

// Empties the page's kept files, or sets history.txt to `text`.
const resetKept = (page, text) => page.evaluate(async (kept) => {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('duanzu:/', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  await new Promise((resolve, reject) => {
    const transaction = db.transaction('files', 'readwrite');
    transaction.objectStore('files').clear();
    if (kept) transaction.objectStore('files').put(new TextEncoder().encode(kept), 'history.txt');
    transaction.oncomplete = resolve;
    transaction.onabort = () => reject(transaction.error);
  });
  db.close();
}, text);

const server = await serve(site);
const chromium = await launch();
try {
  const context = await chromium.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1024, height: 900 });
  await page.goto(server.url);
  await ready(page);
  await page.click('#MenuBacktest');
  await page.waitForSelector('#Form_Backtest:not([hidden])');
  console.log(`== A press of 回测 in the page (Chromium, ${cpus().length} cores), median of ${runs}`);
  console.log('draws       handler ran    next frame drawn');
  const sizes = [1000, 10000, 100000];
  const medians = [];
  for (const draws of sizes) {
    const text = historyText(draws);
    const handler = [];
    const frame = [];
    for (let run = 0; run < runs; run++) {
      // The box holds the history, laid out as after a paste; the press reads it,
      // imports and back-tests it, writes the summary and the table's rows, draws
      // the rows in view and keeps the history in the page's IndexedDB. Timed from
      // the click to the end of the handler (the window no longer busy), and to the
      // next frame drawn.
      await resetKept(page, null);
      const times = await page.evaluate(async (history) => {
        document.getElementById('HistoryBox').value = history;
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        const win = document.getElementById('Form_Backtest');
        const ran = new Promise((resolve) => {
          const watcher = new MutationObserver(() => {
            if (!win.hasAttribute('aria-busy')) {
              watcher.disconnect();
              resolve(performance.now());
            }
          });
          watcher.observe(win, { attributes: true, attributeFilter: ['aria-busy'] });
        });
        const start = performance.now();
        document.getElementById('RunButton').click();
        const end = await ran;
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        const drawn = performance.now();
        const rows = document.querySelector('#RowsTable table').getAttribute('aria-rowcount');
        return { handler: end - start, frame: drawn - start, rows: Number(rows) - 1 };
      }, text);
      if (times.rows !== draws - 1) throw new Error(`${draws} draws gave ${times.rows} rows`);
      handler.push(times.handler);
      frame.push(times.frame);
    }
    medians.push(median(handler));
    console.log(`${String(draws).padEnd(10)} ${median(handler).toFixed(2).padStart(8)} ms  ` +
      `${median(frame).toFixed(2).padStart(10)} ms   (handler ${Math.min(...handler).toFixed(2)} to ` +
      `${Math.max(...handler).toFixed(2)} ms)`);
  }
  // Least squares through the origin: time = a·n.
  const a = sizes.reduce((sum, n, i) => sum + n * medians[i], 0) / sizes.reduce((sum, n) => sum + n * n, 0);
  const rms = Math.sqrt(sizes.reduce((sum, n, i) => sum + ((a * n - medians[i]) / medians[i]) ** 2, 0) / sizes.length);
  console.log(`fit: ${(a * 1e6).toFixed(0)}·n ns, relative RMS ${(rms * 100).toFixed(0)} %`);

  // The table of 10,000 draws scrolled by 97 rows at a time, top to bottom: each
  // step sets the scroll position and lays the page out with the rows it draws.
  await resetKept(page, null);
  await page.evaluate(async (history) => {
    document.getElementById('HistoryBox').value = history;
    document.getElementById('RunButton').click();
    while (document.querySelector('[aria-busy]')) await new Promise((resolve) => setTimeout(resolve, 1));
  }, historyText(10000));
  const steps = await page.evaluate(() => {
    const box = document.getElementById('RowsTable');
    const times = [];
    for (let top = 0; top < box.scrollHeight - box.clientHeight; top += 97 * 18) {
      const start = performance.now();
      box.scrollTop = top;
      box.dispatchEvent(new Event('scroll'));
      void box.querySelector('tbody').offsetHeight;
      times.push(performance.now() - start);
    }
    return times;
  });
  console.log(`== The table of 9,999 rows: ${steps.length} scroll steps, median ${median(steps).toFixed(3)} ms, ` +
    `longest ${Math.max(...steps).toFixed(3)} ms`);

  // 10,000 draws in the box, newest first as a results page lists them, merged into
  // the history kept in IndexedDB: 90,000 older draws (100,000 kept afterwards,
  // the most a history holds), and 100,000 of which they are the newest (nothing to
  // write). The store's part is timed inside the page from the lock taken to the
  // lock let go: the kept file read and checked, merged, written whole as the new
  // version and the old one kept as the previous; the press as above.
  await page.evaluate(async () => {
    const { Module: module } = await import('./page.js');
    const lock = module.ui.keptLock;
    const unlock = module.ui.keptUnlock;
    globalThis.storeTimes = [];
    module.ui.keptLock = async function timedLock(...args) {
      globalThis.lockStart = performance.now();
      return lock.apply(this, args);
    };
    module.ui.keptUnlock = function timedUnlock(...args) {
      globalThis.storeTimes.push(performance.now() - globalThis.lockStart);
      return unlock.apply(this, args);
    };
  });
  const full = savedHistory(100000);
  const older = savedHistory(90000);
  const newest = full.lines.slice(90000).reverse().map((line) => line.replace(' ', '\t')).join('');
  console.log(`== 10,000 draws merged into the kept history (IndexedDB), median of ${runs}`);
  console.log('kept before      store (lock to lock)   press of 回测');
  for (const [kept, label] of [[older.text, '90,000 → 100,000'], [full.text, '100,000 (all kept)']]) {
    const store = [];
    const press = [];
    for (let run = 0; run < runs; run++) {
      await resetKept(page, kept);
      const times = await page.evaluate(async (history) => {
        document.getElementById('HistoryBox').value = history;
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        globalThis.storeTimes = [];
        const start = performance.now();
        document.getElementById('RunButton').click();
        while (document.querySelector('[aria-busy]') || globalThis.storeTimes.length === 0) {
          await new Promise((resolve) => setTimeout(resolve, 1));
        }
        return { press: performance.now() - start, store: globalThis.storeTimes.at(-1),
          note: document.getElementById('StoreNote').textContent };
      }, newest);
      if (!/现在共 100000 期|都已经保存过/.test(times.note)) throw new Error(`the merge said: ${times.note}`);
      store.push(times.store);
      press.push(times.press);
    }
    console.log(`${label.padEnd(18)} ${median(store).toFixed(1).padStart(8)} ms (${Math.min(...store).toFixed(1)} to ` +
      `${Math.max(...store).toFixed(1)})   ${median(press).toFixed(1).padStart(8)} ms`);
  }
  await context.close();
} finally {
  await chromium.close();
  await server.stop();
}
