// Figures of plans and charts on the page: a change of the bet window's box holding a
// plan of 12 conditions, worked out whole each time, and the back-test window's two
// charts painted for a history of 10,000 draws (the rows in view), measured inside
// the page, which is served isolated across origins so that its clock reads 5 µs
// steps. Each figure is the mean of a batch of BATCH steps, and the median of RUNS
// batches is printed, after as many steps again to warm the module up (WebAssembly
// is compiled twice: quickly first, then optimised where it runs). Prints figures;
// judges nothing.
//   node bench/page_plans_bench.mjs [RUNS [BATCH]]   (default 21 batches of 20; needs
//                        build/web/site, or SITE, and `npm ci` in tests/adapters/web)
import { cpus } from 'node:os';
import { serve, launch, ready, site, settled } from '../tests/adapters/web/browser.mjs';

const runs = Number(process.argv[2] ?? 21);
const batch = Number(process.argv[3] ?? 20);
for (const [name, value] of [['RUNS', runs], ['BATCH', batch]]) {
  if (!Number.isInteger(value) || value < 1) throw new Error(`${name} is no positive whole number: ${value}`);
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const range = (values) => `${Math.min(...values).toFixed(3)} to ${Math.max(...values).toFixed(3)}`;
// The means of `values` taken `size` at a time, in order.
const batchMeans = (values, size) => Array.from({ length: Math.floor(values.length / size) }, (_, i) =>
  values.slice(i * size, (i + 1) * size).reduce((sum, value) => sum + value, 0) / size);

// The plan of engine_bench's PlanOfTwelveConditions: two cut lines, 和值, 和尾, 跨度,
// 奇偶, 大小, 012路, 杀, 百位, 十位, 形态, and 容错 2.
const kPlan = '断组 36-874-01259\n019-456-2378\n和值 8-20\n和尾 0-7\n跨度 2-8\n奇偶 1:2,2:1\n大小 1:2,2:1\n' +
  '012路 1:1:1,2:1:0,1:2:0,0:1:2,0:2:1,1:0:2,2:0:1\n杀 4\n百位 0-8\n十位 1-9\n形态 组三,组六\n容错 2\n';

// A history as page_backtest_bench.mjs makes it: newest first, digits from a fixed seed.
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

// Times, in the page, every call of the module named in `names` (each a ccall the
// page makes, awaited to its end) and the time spent inside it in the page's DOM
// operations of Module.ui (lists, notes, texts, the canvas's calls): the module's
// own work is the difference. globalThis.inPage() reads the time in those
// operations so far.
const instrument = (page, names) => page.evaluate(async (timed) => {
  const { Module: module } = await import('./page.js');
  globalThis.calls = [];
  let inPage = 0;
  globalThis.inPage = () => inPage;
  const wrap = (object, key) => {
    const original = object[key];
    object[key] = function timedOperation(...args) {
      const start = performance.now();
      try {
        return original.apply(this, args);
      } finally {
        inPage += performance.now() - start;
      }
    };
  };
  for (const key of ['setItems', 'setText', 'text', 'redraw']) wrap(module.ui, key);
  for (const key of Object.keys(module.ui.draw)) wrap(module.ui.draw, key);
  const ccall = module.ccall;
  module.ccall = async function timedCall(name, ...rest) {
    if (!timed.includes(name)) return ccall.call(this, name, ...rest);
    inPage = 0;
    const start = performance.now();
    const result = await ccall.call(this, name, ...rest);
    globalThis.calls.push({ name, total: performance.now() - start, page: inPage });
    return result;
  };
}, names);

const takeCalls = (page) => page.evaluate(() => globalThis.calls.splice(0));

const server = await serve(site, { isolated: true });
const chromium = await launch();
try {
  for (const scale of [1, 2]) {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1400, height: 1000, deviceScaleFactor: scale });
    await page.goto(server.url);
    await ready(page);
    if (!await page.evaluate(() => crossOriginIsolated)) throw new Error('the page is not isolated across origins');
    await instrument(page, ['DispatchEvent', 'DispatchPaint', 'DispatchChartInput']);
    console.log(`== Chromium, ${cpus().length} cores, device pixel ratio ${scale}: medians of ${runs} batches, ` +
      `each the mean of ${batch} steps`);

    if (scale === 1) {
      // Each change of the box: a blank added at its end, then taken away, the plan
      // worked out whole each time (its lists, counts, chances and each condition's
      // figures, written into the window).
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyB');
      await page.keyboard.up('Control');
      await settled(page);
      await page.$eval('#InputBox', (area, plan) => {
        area.value = plan;
        area.dispatchEvent(new InputEvent('input', { inputType: 'insertText' }));
      }, kPlan);
      await settled(page);
      const kept = await page.$eval('#StatusNote', (note) => note.textContent.split('\n')[0]);
      await takeCalls(page);
      const changes = await page.evaluate(async (warm, batches, size, plan) => {
        const area = document.getElementById('InputBox');
        const win = document.getElementById('Form_Bets');
        const times = [];
        const change = async (i) => {
          const idle = new Promise((resolve) => {
            const watcher = new MutationObserver(() => {
              if (!win.hasAttribute('aria-busy')) {
                watcher.disconnect();
                resolve(performance.now());
              }
            });
            watcher.observe(win, { attributes: true, attributeFilter: ['aria-busy'] });
          });
          area.value = plan + (i % 2 === 0 ? ' ' : '');
          area.dispatchEvent(new InputEvent('input', { inputType: 'insertText' }));
          await idle;
        };
        for (let i = 0; i < warm; i++) await change(i);
        globalThis.calls.splice(0);
        for (let run = 0; run < batches; run++) {
          const start = performance.now();
          for (let i = 0; i < size; i++) await change(i);
          times.push((performance.now() - start) / size);
        }
        return times;
      }, runs * batch, runs, batch, kPlan);
      const calls = (await takeCalls(page)).filter(({ name }) => name === 'DispatchEvent');
      const handler = batchMeans(calls.map((call) => call.total), batch);
      // The same handler called straight, as the queue calls it but without the
      // promise around it: the module's work and the DOM steps it asks for (lists,
      // notes), apart.
      const straight = await page.evaluate(async (batches, size, plan) => {
        const { Module: module } = await import('./page.js');
        const { windows } = await import('./windows.js');
        const win = [...windows.values()].find((each) => each.frame.id === 'Form_Bets');
        const area = document.getElementById('InputBox');
        const control = win.controls.indexOf(area);
        const handler = [];
        const dom = [];
        for (let run = 0; run < batches; run++) {
          let total = 0;
          const before = globalThis.inPage();
          for (let i = 0; i < size; i++) {
            area.value = plan + (i % 2 === 0 ? ' ' : '');
            win.seen[control] = area.value;
            const start = performance.now();
            module._DispatchEvent(win.ui, control, win.raises[control]);
            total += performance.now() - start;
          }
          handler.push(total / size);
          dom.push((globalThis.inPage() - before) / size);
        }
        return { handler, dom, own: handler.map((time, i) => time - dom[i]) };
      }, runs, batch, kPlan);
      console.log(`A change of the bet window's box, a plan of 12 conditions and 容错 2 (${kept}):`);
      console.log(`  the handler called straight        ${median(straight.handler).toFixed(3)} ms ` +
        `(${range(straight.handler)})`);
      console.log(`    of it the module's own work      ${median(straight.own).toFixed(3)} ms (${range(straight.own)})`);
      console.log(`    of it the page's DOM steps       ${median(straight.dom).toFixed(3)} ms`);
      console.log(`  the handler in the event queue     ${median(handler).toFixed(3)} ms (${range(handler)})`);
      console.log(`  input event to the window idle     ${median(changes).toFixed(3)} ms (${range(changes)})`);
      await page.click('#Form_Bets .caption .close');
      await settled(page);
    }

    // The back-test of 10,000 draws (9,999 rows), its charts painted afresh: each
    // paint of both charts (the newest rows that fit, a hundred of them, with the
    // moving rates and band of 30 and 100 rows), then a key on the record chart,
    // which moves its focus and paints it again.
    await page.click('#MenuBacktest');
    await settled(page);
    await page.$eval('#HistoryBox', (area, history) => { area.value = history; }, historyText(10000));
    await page.click('#RunButton');
    await settled(page);
    const rows = await page.$eval('#RowsTable table', (table) => Number(table.getAttribute('aria-rowcount')) - 1);
    await takeCalls(page);
    await page.evaluate(async (warm, count) => {
      const charts = [document.getElementById('RecordChart'), document.getElementById('TrendChart')];
      for (let i = 0; i < warm + count; i++) {
        if (i === warm) globalThis.calls.splice(0);
        // A new size asks for both pictures, as a resized window does.
        for (const chart of charts) chart.style.width = `${i % 2 === 0 ? 623 : 624}px`;
        while (charts.some((chart) => chart.getAttribute('aria-busy') !== 'true')) {
          await new Promise((resolve) => requestAnimationFrame(resolve));
        }
        while (charts.some((chart) => chart.hasAttribute('aria-busy'))) {
          await new Promise((resolve) => setTimeout(resolve, 0));
        }
      }
      for (const chart of charts) chart.style.width = '';
    }, batch, runs * batch);
    const painted = (await takeCalls(page)).filter(({ name }) => name === 'DispatchPaint');
    const both = batchMeans(painted.map((call) => call.total), 2 * batch).map((mean) => 2 * mean);
    const canvasCalls = batchMeans(painted.map((call) => call.page), 2 * batch).map((mean) => 2 * mean);
    console.log(`The charts of ${rows} rows, the newest that fit in view:`);
    console.log(`  both charts painted (DispatchPaint ×2)  ${median(both).toFixed(3)} ms (${range(both)})`);
    console.log(`    of it the canvas's calls              ${median(canvasCalls).toFixed(3)} ms`);

    await page.focus('#RecordChart');
    await takeCalls(page);
    const keys = [];
    for (let i = 0; i < runs * batch; i++) {
      const start = await page.evaluate(() => performance.now());
      await page.keyboard.press(i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
      keys.push(await page.evaluate(async (from) => {
        while (document.querySelector('[aria-busy]')) await new Promise((resolve) => setTimeout(resolve, 0));
        await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
        return performance.now() - from;
      }, start));
    }
    const moved = await takeCalls(page);
    const input = batchMeans(moved.filter(({ name }) => name === 'DispatchChartInput').map((call) => call.total),
      batch);
    const repaint = batchMeans(moved.filter(({ name }) => name === 'DispatchPaint').map((call) => call.total), batch);
    // The key's way to the screen waits for frames: the picture is asked for in the
    // frame after the key, painted, and shown in the frame after that.
    console.log(`A key on the record chart: the move ${median(input).toFixed(3)} ms, its repaint ` +
      `${median(repaint).toFixed(3)} ms; from the key to the frame after the new picture ` +
      `${median(keys).toFixed(1)} ms`);
    await context.close();
  }
} finally {
  await chromium.close();
  await server.stop();
}
