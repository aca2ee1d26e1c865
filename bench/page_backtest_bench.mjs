// Figures of the back-test window on the page: a press of "回测" on a history of
// 1,000, 10,000 and 100,000 draws, measured inside the page, and a scroll step of
// the table of rows. Prints figures; judges nothing.
//   node bench/page_backtest_bench.mjs [RUNS]   (default 9; needs build/web/site, or
//                                                SITE, and `npm ci` in tests/adapters/web)
import { cpus } from 'node:os';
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
      // the rows in view and keeps the history in the page's storage. Timed from
      // the click to the end of the handler (the window no longer busy), and to the
      // next frame drawn.
      const times = await page.evaluate(async (history) => {
        localStorage.clear();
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
  await context.close();
} finally {
  await chromium.close();
  await server.stop();
}
