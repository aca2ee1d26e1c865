// The back-test window on the page in Debian's Chromium: opened by its button below
// the main window, a history pasted, dropped or opened through the file dialog, the
// table of rows and the summary as a screen reader reads them, the history kept and
// read back after a reload, a table of 10,000 rows that draws only the rows in
// view, a plan of conditions tested, the charts read back from their canvas at 1×
// and 2× and moved through by keys and pointer, saved as SVG, as a screen reader
// reads them, and the window on a phone. What the page promises of the kept history
// is store.test.mjs's.
//   SITE=.../site node --test backtest.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, ready, settled, focusName, site, click, paste, accessibilityNodes, nodeProperty, kPatience,
  waitUntil, cutTexts, swipeUp } from './browser.mjs';
import { openPage as open, openBacktest, value, note, drawnRows, rowCount, keptFiles, savedText, waitForBox,
  pressInBox, dropFiles, downloaded, waitForNote } from './backtest_page.mjs';
import { cutLine, digitSum, worked } from './plans.mjs';

const screenshots = process.env.SCREENSHOTS ?? join(site, '..', 'screenshots');

let server;
let chromium;
let files;  // a folder for the files the tests open
before(async () => {
  server = await serve(site);
  chromium = await launch();
  files = mkdtempSync(join(tmpdir(), 'duanzu-files-'));
  mkdirSync(screenshots, { recursive: true });
});
after(async () => {
  await chromium?.close();
  await server?.stop();
  if (files) rmSync(files, { recursive: true, force: true });
});

const openPage = (options) => open(chromium, server, options);

// The worked history 1 2 3 → 4 5 6 → 0 0 0 → 9 9 8, newest row first: each draw's
// line, whether the next draw keeps its cut (touches at most two of the three
// groups), the chance of that for groups of 2, 3 and 5 digits:
// 1 − 6·2·3·5/1000 = 82.0%, and the line of the plan's condition that the next
// draw broke (the plan 断组 上期 has one line).
const kWorkedRows = [
  [2, ['', '0 0 0', '09-145-23678', '9 9 8', '成立', '82.0%', '']],
  [3, ['', '4 5 6', '45-063-12789', '0 0 0', '成立', '82.0%', '']],
  [4, ['', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%', '第 1 行']],
];
const kColumns = ['期号', '开奖号', '断组', '下期开奖号', '成立', '成立机会', '不满足的条件'];

// What the page has reached for in the browser's storage so far.
const storageUse = (page) => page.evaluate(() => ({ opens: globalThis.storageOpens,
  localStorage: globalThis.localStorageReads }));

test('opened by its button, a pasted history gives its rows newest first, kept and read back after a reload; ' +
  'forgotten after a question, and brought back', async () => {
  const { page, done } = await openPage();
  assert.equal(await page.$('#Form_Backtest'), null, 'the window is made when it first opens');
  const button = await page.$eval('#MenuBacktest', (item) => ({
    text: item.textContent, outside: !item.closest('.client'), frame: item.closest('.window')?.id }));
  assert.deepEqual(button, { text: '回测(H)…', outside: true, frame: 'Form_Dz' });
  assert.deepEqual(await storageUse(page), { opens: 0, localStorage: 0 }, 'nothing read before the window opens');
  await openBacktest(page);
  assert.equal((await storageUse(page)).opens, 1, 'the kept files are opened once the window opens');
  assert.equal(await focusName(page), 'HistoryBox');
  await paste(page, '1 2 3\n4 5 6\n0 0 0\n9 9 8\n');
  assert.equal(await value(page, 'HistoryBox'), '1 2 3\n4 5 6\n0 0 0\n9 9 8\n');
  await click(page, 'RunButton');
  assert.deepEqual(await drawnRows(page), kWorkedRows);
  assert.deepEqual(await page.$$eval('#RowsTable th', (cells) => cells.map((cell) => cell.textContent)), kColumns);
  const summary = await note(page, 'SummaryNote');
  assert.match(summary, /3/);
  assert.match(summary, /36-051-24789/, 'the cut for the coming draw');
  assert.equal(await note(page, 'StoreNote'), '已保存 4 期开奖，下次启动时自动读入。');
  const kept = savedText(['123', '456', '000', '998']);
  assert.deepEqual(await keptFiles(page), { 'history.txt': kept }, 'the history in the page\'s IndexedDB');

  await page.reload();
  await ready(page);
  assert.deepEqual(await storageUse(page), { opens: 0, localStorage: 0 }, 'nothing read before the window opens');
  await openBacktest(page);
  assert.equal(await note(page, 'StoreNote'), '已读入上次保存的 4 期开奖。');
  assert.deepEqual(await drawnRows(page), kWorkedRows);
  assert.equal(await value(page, 'HistoryBox'), '123\n456\n000\n998\n');

  await page.click('#ForgetButton');
  assert.deepEqual(await waitForBox(page, 'the question before forgetting'), {
    title: '保存的历史',
    text: '要删除保存的 4 期历史吗？下次启动时不再读入；删除前的历史会作为上一版保留，可以用“恢复上一版”找回。',
    warning: false, buttons: ['删除', '取消'], focused: '取消' });
  await pressInBox(page, '删除');
  assert.equal(await note(page, 'StoreNote'), '已删除保存的 4 期历史，下次启动时不再读入；可以用“恢复上一版”找回。');
  assert.deepEqual(await keptFiles(page), { 'history.previous.txt': kept });
  assert.equal(await focusName(page), 'ForgetButton', 'the focus back where it was');

  await click(page, 'RestoreButton');
  assert.equal(await note(page, 'StoreNote'), '已恢复上一版：共 4 期。');
  assert.deepEqual(await keptFiles(page), { 'history.txt': kept });
  assert.equal(await value(page, 'HistoryBox'), '123\n456\n000\n998\n');
  await done();
});

test('screen readers: the rows as a table of rows and cells under its column names, the summary live', async () => {
  const { page, done } = await openPage();
  await openBacktest(page);
  await paste(page, '1 2 3\n4 5 6\n0 0 0\n9 9 8\n');
  await click(page, 'RunButton');
  const { nodes, byId } = await accessibilityNodes(page);
  const table = nodes.find((node) => node.role?.value === 'table');
  assert.ok(table, 'a table');
  assert.equal(table.name?.value, '回测结果（新的在前）：', 'named by its label');
  // Chromium's tree gives no row count; the table says it to the reader.
  assert.equal(await page.$eval('#RowsTable table', (element) => element.getAttribute('aria-rowcount')), '4',
    'the header and three rows');
  // Rows and cells as a screen reader walks them.
  const rows = [];
  const walk = (node) => {
    if (!node.ignored && node.role?.value === 'row') {
      const cells = [];
      const cellsOf = (inner) => {
        if (!inner.ignored && ['cell', 'gridcell', 'columnheader'].includes(inner.role?.value)) {
          cells.push(inner.name?.value ?? '');
          return;
        }
        for (const child of inner.childIds ?? []) cellsOf(byId.get(child));
      };
      for (const child of node.childIds ?? []) cellsOf(byId.get(child));
      rows.push(cells);
      return;
    }
    for (const child of node.childIds ?? []) walk(byId.get(child));
  };
  walk(table);
  assert.deepEqual(rows, [kColumns, ...kWorkedRows.map(([, cells]) => cells)]);
  const summary = nodes.find((node) => node.role?.value === 'status' && node.name?.value === '回测摘要');
  assert.ok(summary, 'the summary is a status');
  assert.equal(nodeProperty(summary, 'live'), 'polite');
  const history = nodes.find((node) => node.role?.value === 'textbox' && node.name?.value === '历史开奖');
  assert.ok(history, 'the history box is a named text box');
  assert.equal(nodeProperty(history, 'multiline'), true);
  await done();
});

test('Tab leaves the history box for the next control; Enter makes a new line there', async () => {
  const { page, done } = await openPage();
  await openBacktest(page);
  await page.keyboard.type('1 2 3');
  await page.keyboard.press('Enter');
  await page.keyboard.type('4 5 6');
  await page.keyboard.press('Tab');
  assert.equal(await focusName(page), 'PlanBox');
  assert.equal(await value(page, 'HistoryBox'), '1 2 3\n4 5 6');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focusName(page), 'HistoryBox');
  await done();
});

// Opens `file` through the window's button and the page's file dialog, which
// offers the kind's patterns.
async function openFile(page, path) {
  const chooser = page.waitForFileChooser({ timeout: kPatience });
  await page.click('#OpenFileButton');
  const dialog = await chooser.catch((error) => {
    throw new Error(`gave up waiting for the file dialog: ${error.message}`);
  });
  assert.equal(await page.$eval('input[type=file]', (input) => input.accept), '.txt,.csv');
  if (path === null) await dialog.cancel();
  else await dialog.accept([path]);
  await settled(page);
}

test('a file opened through the file dialog: UTF-16 with its mark, too large, or cancelled', async () => {
  const { page, done } = await openPage();
  await openBacktest(page);
  const utf16 = join(files, 'history.txt');
  writeFileSync(utf16, Buffer.concat([Buffer.from([0xff, 0xfe]),
    Buffer.from('期号\t开奖号码\r\n2024001\t1 2 3\r\n2024002\t４５６\r\n', 'utf16le')]));
  await openFile(page, utf16);
  assert.equal(await value(page, 'HistoryBox'), '期号\t开奖号码\r\n2024001\t1 2 3\r\n2024002\t４５６\r\n'.replace(/\r/g, ''),
    'the text as UTF-8 in the box, its line ends as a text area keeps them');
  assert.deepEqual(await drawnRows(page),
    [[2, ['2024001', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%', '第 1 行']]]);
  assert.deepEqual(await page.$$eval('#SkippedList [role=option]:not([hidden])', (rows) =>
    rows.map((row) => row.textContent)), ['第 1 行无法识别：“期号 开奖号码”'], 'a tab shown as a blank');
  assert.equal(await note(page, 'StoreNote'), '已保存 2 期开奖，下次启动时自动读入。');

  await openFile(page, null);
  assert.equal(await drawnRows(page).then((rows) => rows.length), 1, 'a cancel changes nothing');
  await click(page, 'RunButton');  // and the window goes on answering

  const big = join(files, 'big.txt');
  writeFileSync(big, Buffer.alloc((16 << 20) + 1, '1'));
  await openFile(page, big);
  assert.equal(await note(page, 'SummaryNote'), '文字太长：这里有 16777217 字节，最多 16777216 字节（16 MiB）。' +
    '没有导入，文本框里的文字和原来的历史都没有改变。');
  assert.equal(await drawnRows(page).then((rows) => rows.length), 1, 'nothing changed');
  assert.equal(await value(page, 'HistoryBox'), '期号\t开奖号码\n2024001\t1 2 3\n2024002\t４５６\n');
  await done();
});

// Counts, from before the page's scripts run, every read of a file's bytes.
const countFileReads = (page) => page.evaluateOnNewDocument(() => {
  globalThis.fileReads = 0;
  for (const name of ['arrayBuffer', 'text', 'stream', 'bytes']) {
    const read = Blob.prototype[name];
    if (!read) continue;
    Blob.prototype[name] = function countedRead(...args) {
      globalThis.fileReads += 1;
      if (this.name === 'unreadable.txt') return Promise.reject(new DOMException('gone', 'NotReadableError'));
      return read.apply(this, args);
    };
  }
});

test('a file dropped on the history box: read, tested and kept; too large, refused unread; unreadable, said',
  async () => {
    const { page, done } = await openPage({ prepare: countFileReads });
    await openBacktest(page);
    await dropFiles(page, [{ name: 'draws.csv', text: '\uFEFF2024001,1,2,3\r\n2024002,4,5,6\r\n' }]);
    assert.equal(await value(page, 'HistoryBox'), '2024001,1,2,3\n2024002,4,5,6\n');
    assert.equal(await page.evaluate(() => location.href), server.url, 'the page stays');
    assert.deepEqual(await drawnRows(page),
      [[2, ['2024001', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%', '第 1 行']]]);
    assert.equal(await note(page, 'StoreNote'), '已保存 2 期开奖，下次启动时自动读入。');
    assert.equal(await page.evaluate(() => globalThis.fileReads), 1);

    await dropFiles(page, [{ name: 'big.txt', size: (16 << 20) + 1 }]);
    assert.equal(await note(page, 'SummaryNote'), '文字太长：这里有 16777217 字节，最多 16777216 字节（16 MiB）。' +
      '没有导入，文本框里的文字和原来的历史都没有改变。');
    assert.equal(await page.evaluate(() => globalThis.fileReads), 1, 'the large file was never read');
    assert.equal(await value(page, 'HistoryBox'), '2024001,1,2,3\n2024002,4,5,6\n', 'the box as it was');

    await dropFiles(page, [{ name: 'unreadable.txt', text: '2024003 789' }]);
    assert.deepEqual(await waitForBox(page, 'the report of an unreadable file'), { title: '回测',
      text: '这一步没有完成，出现了意外的错误：浏览器读不出拖来的文件“unreadable.txt”的内容。', warning: true,
      buttons: ['确定'], focused: '确定' });
    await pressInBox(page, '确定');
    assert.equal(await value(page, 'HistoryBox'), '2024001,1,2,3\n2024002,4,5,6\n', 'the box as it was');
    await done();
  });

test('10,000 rows: the table draws only those in view, and End brings the oldest into view', async () => {
  const { page, done } = await openPage();
  await openBacktest(page);
  // 10,001 draws without periods, 4 5 6 → 0 0 0 → 9 9 8 → 1 2 3 → 4 5 6 … ending
  // in 1 2 3 → 4 5 6: 10,000 rows, the newest that of 1 2 3, the oldest that of 4 5 6.
  const cycle = ['4 5 6', '0 0 0', '9 9 8', '1 2 3'];
  const history = Array.from({ length: 10001 }, (_, i) => cycle[i % 4]).join('\n');
  await paste(page, history);
  await click(page, 'RunButton');
  assert.equal(await page.$eval('#RowsTable table', (table) => table.getAttribute('aria-rowcount')), '10001');
  const first = await drawnRows(page);
  assert.ok(first.length > 0 && first.length <= 12, `only the rows in view are drawn (${first.length})`);
  assert.deepEqual(first.slice(0, 2), [
    [2, ['', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%', '第 1 行']],
    [3, ['', '9 9 8', first[1][1][2], '1 2 3', first[1][1][4], first[1][1][5], first[1][1][6]]],
  ]);
  const height = await page.$eval('#RowsTable', (box) => box.scrollHeight);
  assert.ok(height >= 10000 * 18, `the box scrolls as if every row were there (${height} px)`);
  await page.click('#RowsTable');
  assert.equal(await focusName(page), 'RowsTable');
  await page.keyboard.press('End');
  await waitUntil(page, () =>
    [...document.querySelectorAll('#RowsTable tbody tr:not(.spacer):not([hidden])')]
      .some((row) => row.getAttribute('aria-rowindex') === '10001'), 'the oldest row to be drawn after End');
  const last = await drawnRows(page);
  assert.ok(last.length <= 12, `still only the rows in view (${last.length})`);
  assert.deepEqual(last.at(-1), [10001, ['', '4 5 6', '45-063-12789', '0 0 0', '成立', '82.0%', '']]);
  assert.deepEqual(last.at(-2), [10000, ['', '0 0 0', '09-145-23678', '9 9 8', '成立', '82.0%', '']]);
  // Each drawn row stands where its index puts it: the spacers hold the others.
  const places = await page.$$eval('#RowsTable tbody tr:not(.spacer):not([hidden])', (rows) =>
    rows.map((row) => row.offsetTop - 18 * (Number(row.getAttribute('aria-rowindex')) - 1)));
  assert.deepEqual([...new Set(places)], [0]);
  await done();
});

// ---- Plans ----------------------------------------------------------------------

const kFourDraws = '1 2 3\n4 5 6\n0 0 0\n9 9 8\n';

// Replaces the plan box's text by `text`, typed over what it held.
async function typePlan(page, text) {
  await page.click('#PlanBox');
  await page.$eval('#PlanBox', (area) => area.select());
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
  await settled(page);
}

test('a plan tested on the history: each row\'s chance is its plan\'s, and the conditions the next draw broke',
  async () => {
    const { page, done } = await openPage();
    await openBacktest(page);
    assert.equal(await value(page, 'PlanBox'), '断组 上期', 'by default the cut of each row\'s draw');
    await paste(page, kFourDraws);
    await typePlan(page, '断组 上期\n和值 10-18');
    await click(page, 'RunButton');
    // Each row's plan: its draw's cut with the sum 10-18, which keep together 489,
    // 495 and 525 numbers for the lines below. The next draws 0 0 0 (sum 0) and
    // 9 9 8 (sum 26) break the sum, line 2; 4 5 6 takes a digit from each group of
    // 36-874-01259, line 1.
    for (const [line, count] of [['36-874-01259', 489], ['45-063-12789', 495], ['09-145-23678', 525]]) {
      assert.equal(worked([cutLine(line), digitSum(10, 18)]).counts[0], count, line);
    }
    assert.deepEqual(await drawnRows(page), [
      [2, ['', '0 0 0', '09-145-23678', '9 9 8', '不成立', '52.5%', '第 2 行']],
      [3, ['', '4 5 6', '45-063-12789', '0 0 0', '不成立', '49.5%', '第 2 行']],
      [4, ['', '1 2 3', '36-874-01259', '4 5 6', '不成立', '48.9%', '第 1 行']],
    ]);
    // A plan that does not read changes nothing but the summary, which names its line.
    await typePlan(page, '断组 上期\n和值 30');
    await click(page, 'RunButton');
    assert.match(await note(page, 'SummaryNote'), /^回测的条件第 2 行：/);
    assert.equal((await drawnRows(page)).length, 3, 'the rows stay');
    await done();
  });

test('用投注窗口的条件 takes the bet window\'s plan, its first line the cut of each row\'s draw', async () => {
  const { page, done } = await openPage();
  await openBacktest(page);
  await click(page, 'UseBetsPlanButton');
  assert.equal(await note(page, 'SummaryNote'), '断组投注窗口里还没有条件：先打开它，写好条件。');
  assert.equal(await value(page, 'PlanBox'), '断组 上期');
  // The main window's draw 1 2 3, its line in the bet window with a sum under it.
  await page.click('#Text1');
  for (const digit of '123') await page.keyboard.press(digit);
  await page.keyboard.press('Space');
  await settled(page);
  await page.click('#MenuBets');
  await settled(page);
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await paste(page, '\n和值 10-18');
  await page.click('#MenuBacktest');
  await settled(page);
  await click(page, 'UseBetsPlanButton');
  assert.equal(await value(page, 'PlanBox'), '断组 上期\n和值 10-18');
  await done();
});

// ---- The charts -------------------------------------------------------------------

// The inks of the charts as canvas::kPalette gives them, by role.
const kInks = {
  paper: [0xff, 0xff, 0xff], grid: [0xd0, 0xd0, 0xd0], text: [0x20, 0x20, 0x20], muted: [0x5f, 0x5f, 0x5f],
  kept: [0x00, 0x72, 0xb2], notKept: [0xd5, 0x5e, 0x00], band: [0xd6, 0xe6, 0xf4], expected: [0x6f, 0x6f, 0x6f],
  rate: [0x00, 0x00, 0x00], rate100: [0xe6, 0x9f, 0x00], drawn: [0x00, 0x9e, 0x73], focus: [0xff, 0xf1, 0xb0],
};

// The ink nearest to the colour of each pixel of the chart `name` that holds one of
// `points` (x, y in the chart's CSS pixels), as its canvas holds it, at the scale
// it is painted at; read from a copy, so that the chart's own canvas is read once.
// Only the inks of the record's strip and the grids are told apart: a line's edge
// half on paper (at 1×) is nearer to another ink than to its own.
const kStripInks = ['paper', 'grid', 'text', 'muted', 'kept', 'notKept', 'drawn', 'focus'];
const inksAt = (page, name, points) => page.$eval(`#${name}`, (chart, wanted, inks) => {
  const scale = chart.width / chart.clientWidth;
  const copy = document.createElement('canvas');
  copy.width = chart.width;
  copy.height = chart.height;
  const context = copy.getContext('2d', { willReadFrequently: true });
  context.drawImage(chart, 0, 0);
  const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
  return wanted.map(([x, y]) => {
    const at = 4 * (Math.floor(y * scale) * copy.width + Math.floor(x * scale));
    const distance = ([r, g, b]) => (pixels[at] - r) ** 2 + (pixels[at + 1] - g) ** 2 + (pixels[at + 2] - b) ** 2;
    return Object.keys(inks).reduce((best, ink) => (distance(inks[ink]) < distance(inks[best]) ? ink : best));
  });
}, points, Object.fromEntries(kStripInks.map((ink) => [ink, kInks[ink]])));

const chartSize = (page, name) => page.$eval(`#${name}`, (chart) =>
  [chart.clientWidth, chart.clientHeight, chart.width, chart.height]);

// The record chart of the four draws, 624 × 224 CSS pixels (9360 × 3360 twips):
// 48 pixels of labels on the left and 12 on the right leave 564 for three rows,
// 188 apart, their marks at x = 142, 330 and 518 on the record's middle line
// y = 6 + 18 + 4 + 12 = 40. The first row, not kept, is a hollow ring of radius
// 4.25 and width 1.5 (from 3.5 to 5), outlined from x = 48 to 236 as the longest
// run not kept (its top edge at y = 29); the others are filled discs of radius 5.
// The trend chart, 624 × 232: 141 pixels a draw, the first at x = 118.5; the 百位
// panel from y = 6 holds ten rows of (232 - 22 - 6 - 16) / 9 = 6.27 pixels, digit 1
// of 1 2 3 at y = 6 + 1.5 × 6.27 = 15.4.
const kRecordPoints = [[142, 40], [146.25, 40], [137.75, 40], [330, 40], [518, 40], [424, 40], [100, 29]];
const kRecordInks = ['paper', 'notKept', 'notKept', 'kept', 'kept', 'paper', 'notKept'];

test('the charts of the four draws, read back from their canvas at 1× and 2×', async (t) => {
  for (const scale of [1, 2]) {
    await t.test(`at ${scale}×`, async () => {
      const { page, done } = await openPage({ viewport: { width: 1400, height: 1000, deviceScaleFactor: scale } });
      await openBacktest(page);
      await paste(page, kFourDraws);
      await click(page, 'RunButton');
      assert.deepEqual(await chartSize(page, 'RecordChart'), [624, 224, 624 * scale, 224 * scale],
        'as many pixels as the screen shows');
      assert.deepEqual(await chartSize(page, 'TrendChart'), [624, 232, 624 * scale, 232 * scale]);
      assert.deepEqual(await inksAt(page, 'RecordChart', kRecordPoints), kRecordInks);
      assert.deepEqual(await inksAt(page, 'TrendChart', [[118.5, 15.4], [118.5, 30]]), ['drawn', 'paper']);
      await done();
    });
  }
});

test('the charts\' keys and pointer move the focus through the periods, and the live note reads each', async () => {
  const { page, done } = await openPage({ viewport: { width: 1400, height: 1000 } });
  await openBacktest(page);
  await paste(page, kFourDraws);
  await click(page, 'RunButton');
  assert.equal(await note(page, 'ChartNote'), '把焦点移到图上，用左右方向键逐期查看。');
  // Tab reaches the charts after the buttons below the table.
  await page.click('#CopyButton');
  await settled(page);
  for (const name of ['SaveChartButton', 'RecordChart']) {
    await page.keyboard.press('Tab');
    assert.equal(await focusName(page), name);
  }
  // The keys go to the chart and nowhere else on the page.
  await page.evaluate(() => {
    globalThis.keysReached = [];
    document.addEventListener('keydown', (event) => globalThis.keysReached.push(event.key));
  });
  const rows = [
    ['End', '第 3 期：开奖 0 0 0，断组 09-145-23678，下期 9 9 8，成立。', 518],
    ['Home', '第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。', 142],
    ['ArrowRight', '第 2 期：开奖 4 5 6，断组 45-063-12789，下期 0 0 0，成立。', 330],
    ['ArrowLeft', '第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。', 142],
    ['ArrowLeft', '第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。', 142],
    ['PageDown', '第 3 期：开奖 0 0 0，断组 09-145-23678，下期 9 9 8，成立。', 518],
  ];
  for (const [key, said, x] of rows) {
    await page.keyboard.press(key);
    await settled(page);
    assert.equal(await note(page, 'ChartNote'), said, key);
    // The focused period's column is marked in the picture, below the record.
    assert.deepEqual(await inksAt(page, 'RecordChart', [[x, 120], [x === 330 ? 518 : 330, 120]]), ['focus', 'paper'],
      key);
  }
  assert.deepEqual(await page.evaluate(() => globalThis.keysReached), [], 'the page\'s own keys had none of them');
  assert.equal(await focusName(page), 'RecordChart');

  // The pointer names the period under it; leaving names none anew.
  const chart = await page.$eval('#RecordChart', (element) => {
    const rect = element.getBoundingClientRect();
    return { x: rect.x, y: rect.y };
  });
  await page.mouse.move(chart.x + 330, chart.y + 100);
  await waitForNote(page, 'ChartNote', '第 2 期：开奖 4 5 6，断组 45-063-12789，下期 0 0 0，成立。');
  await page.mouse.move(chart.x + 150, chart.y + 100);
  await waitForNote(page, 'ChartNote', '第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。');
  await page.mouse.move(chart.x + 20, chart.y + 100);  // the labels on the left: no period
  await page.mouse.move(1, 1);
  await settled(page);
  assert.equal(await note(page, 'ChartNote'), '第 1 期：开奖 1 2 3，断组 36-874-01259，下期 4 5 6，不成立。');

  // The trend chart reads the draws.
  await page.keyboard.press('Tab');
  assert.equal(await focusName(page), 'TrendChart');
  await page.keyboard.press('ArrowLeft');
  await settled(page);
  assert.equal(await note(page, 'ChartNote'), '第 3 期：百位 0，十位 0，个位 0。');
  // The note is a polite live region, which a screen reader speaks.
  const { nodes } = await accessibilityNodes(page);
  const live = nodes.find((node) => node.role?.value === 'status' && node.name?.value === '图中选中的一期');
  assert.ok(live, 'the chart note is a status');
  assert.equal(nodeProperty(live, 'live'), 'polite');
  await done();
});

test('screen readers: each chart an image named by its row, described by what it shows, in the focus order',
  async () => {
    const { page, done } = await openPage({ viewport: { width: 1400, height: 1000 } });
    await openBacktest(page);
    await paste(page, kFourDraws);
    await click(page, 'RunButton');
    const { nodes } = await accessibilityNodes(page);
    const charts = nodes.filter((node) => !node.ignored && node.role?.value === 'image' &&
      ['回测记录图', '走势图'].includes(node.name?.value)).map((node) => ({ name: node.name.value,
      description: node.description?.value ?? '', focusable: nodeProperty(node, 'focusable') }));
    // Of 3 rows at 82 %, chance keeps 1 to 3 in its central 95 % (P(K = 0) = 0.18³ =
    // 0.6 %, P(K <= 1) = 8.6 %, P(K = 3) = 55 %).
    assert.deepEqual(charts, [
      { name: '回测记录图', focusable: true, description: '回测记录图：共 3 期，成立 2 期，成立率 66.7%；' +
        '随机开奖的期望成立率 82.0%，95% 范围 33.3% 至 100.0%；最长连续不成立 1 期。图中是第 1 至第 3 期（从最早一期数起），' +
        '实心圆点表示成立，空心表示不成立；线是最近 30 期的成立率，底色是随机开奖的 95% 范围。用左右方向键逐期查看。' },
      { name: '走势图', focusable: true, description: '走势图：共 4 期开奖，百位、十位、个位各一格图，' +
        '每期开出的数字用圆点标出并连成线。图中是第 1 至第 4 期；用左右方向键逐期查看。' },
    ]);
    // The table under the trend chart is its text: named, with its columns.
    const table = nodes.find((node) => node.role?.value === 'table' && node.name?.value === '遗漏统计');
    assert.ok(table, 'the trend\'s table is named');
    assert.deepEqual(await page.$$eval('#TrendTable th', (cells) => cells.map((cell) => cell.textContent)),
      ['位置', '数字', '出现次数', '期望次数', '当前遗漏', '最长遗漏', '当前遗漏的机会', '最长遗漏的机会']);
    // 百位 1: drawn once in 4 (0.4 expected), last in the first draw: missed 3 since,
    // which chance does (1 − 0.1)³ = 72.9 % of the time.
    assert.deepEqual((await page.$$eval('#TrendTable tbody tr:not(.spacer):not([hidden])', (rows) =>
      rows.map((row) => [...row.cells].map((cell) => cell.textContent))))[1],
    ['百位', '1', '1', '0.4', '3', '3', '72.9%', '72.9%']);
    await done();
  });

test('保存图片… downloads both charts of every row as one SVG file', async () => {
  const downloads = mkdtempSync(join(tmpdir(), 'duanzu-charts-'));
  try {
    const { page, done } = await openPage({ downloads });
    await openBacktest(page);
    await click(page, 'SaveChartButton');
    assert.equal(await note(page, 'ChartNote'), '还没有可以保存的图：先回测。');
    await page.click('#HistoryBox');
    await paste(page, kFourDraws);
    await click(page, 'RunButton');
    await click(page, 'SaveChartButton');
    assert.equal(await note(page, 'ChartNote'), '已保存图片。');
    const svg = await downloaded(downloads, '回测记录和走势图.svg');
    // The record (48 + 12 + 8 × 3 = 84) and the trend (48 + 12 + 16 × 4 = 124) both at
    // a file's least width, 480, so that their legends fit; 260 and 420 high.
    assert.ok(svg.startsWith('<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" ' +
      'viewBox="0 0 480 680"'), svg.slice(0, 200));
    const read = await page.evaluate((text) => {
      const document = new DOMParser().parseFromString(text, 'image/svg+xml');
      return { error: document.querySelector('parsererror')?.textContent ?? null,
        titles: [...document.querySelectorAll('title')].map((title) => title.textContent) };
    }, svg);
    assert.equal(read.error, null, 'well-formed XML');
    assert.deepEqual(read.titles.filter((title) => /成立$/.test(title)), ['第 1 期：不成立', '第 2 期：成立', '第 3 期：成立']);
    assert.ok(read.titles.includes('第 4 期 个位 8'), 'the trend\'s marks too');
    await done();
  } finally {
    rmSync(downloads, { recursive: true, force: true });
  }
});

// A history of `count` draws from a fixed sequence (a linear congruential one), the
// same at every run.
function madeUpHistory(count) {
  let seed = 20240101;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor(seed / 65536) % 10;
  };
  return Array.from({ length: count }, (_, i) => `${2024001 + i} ${next()} ${next()} ${next()}`).join('\n');
}

test('no text is cut at the desktop\'s size; a screenshot of the window with a plan and its charts', async () => {
  const { page, done } = await openPage({ viewport: { width: 1320, height: 900 } });
  await openBacktest(page);
  await paste(page, madeUpHistory(160));
  await typePlan(page, '断组 上期\n杀 4');
  await click(page, 'RunButton');
  assert.equal(await rowCount(page), 159);
  assert.deepEqual(await cutTexts(page), []);
  const frame = await page.$('#Form_Backtest');
  await frame.screenshot({ path: join(screenshots, 'page-backtest.png') });
  await done();
});

test('a phone, 360 × 640 with touch: the back-test window laid out for fingers, its charts across the width',
  async () => {
    const { page, done } = await openPage({ viewport: { width: 360, height: 640, isMobile: true, hasTouch: true,
      deviceScaleFactor: 2 } });
    await page.tap('#MenuBacktest');
    await settled(page);
    await waitUntil(page, () => document.getElementById('Form_Backtest')?.hidden === false, 'the back-test window');
    await paste(page, kFourDraws);
    await page.tap('#RunButton');
    await settled(page);
    assert.equal(await rowCount(page), 3);
    const seen = await page.evaluate(() => {
      const frame = document.getElementById('Form_Backtest');
      const targets = [...frame.querySelectorAll('.client > :is(button, textarea, .list, .table, canvas), .close')];
      return {
        small: targets.map((target) => [target.id || 'close', target.getBoundingClientRect()])
          .filter(([, rect]) => rect.width < 44 || rect.height < 44).map(([name]) => name),
        count: targets.length,
        fonts: [...new Set([...frame.querySelectorAll('.client > :not(canvas)')].map((control) =>
          getComputedStyle(control).fontSize))],
        zoom: frame.style.zoom,
        scrolls: document.scrollingElement.scrollWidth > innerWidth,
        client: frame.querySelector('.client').clientWidth,
        keyHints: [...document.querySelectorAll('.menu .key')].filter((hint) => hint.checkVisibility()).length,
      };
    });
    assert.deepEqual(seen.small, [], 'every target at least 44 × 44');
    assert.equal(seen.count, 18, 'its buttons, boxes, lists, tables, charts and close box');
    assert.deepEqual(seen.fonts, ['16px']);
    assert.equal(seen.zoom, '');
    assert.equal(seen.scrolls, false);
    assert.equal(seen.keyHints, 0);
    assert.deepEqual(await cutTexts(page), [], 'no text cut');
    // The record chart across the client area (12 pixels of room each side), painted
    // at the phone's 2 device pixels a CSS pixel: its three rows (width − 60) / 3
    // apart from x = 48, the second kept.
    const [width, height, pixels] = await chartSize(page, 'RecordChart');
    assert.equal(width, seen.client - 24);
    assert.equal(pixels, 2 * width);
    assert.equal(height, 224);
    const pitch = (width - 60) / 3;
    assert.deepEqual(await inksAt(page, 'RecordChart', [[48 + 0.5 * pitch, 40], [48 + 1.5 * pitch, 40]]),
      ['paper', 'kept']);
    // A tap names the period under the finger.
    const chart = await page.$eval('#RecordChart', (element) => {
      element.scrollIntoView({ block: 'center' });
      const rect = element.getBoundingClientRect();
      return { x: rect.x, y: rect.y };
    });
    await page.touchscreen.tap(chart.x + 48 + 2.5 * pitch, chart.y + 100);
    await waitForNote(page, 'ChartNote', '第 3 期：开奖 0 0 0，断组 09-145-23678，下期 9 9 8，成立。');
    await page.$eval('#RecordChart', (element) => element.scrollIntoView({ block: 'start' }));
    await page.screenshot({ path: join(screenshots, 'page-backtest-phone.png') });
    // The table scrolls under a finger.
    await page.$eval('#HistoryBox', (area) => area.scrollIntoView({ block: 'center' }));
    await page.tap('#HistoryBox');
    await page.$eval('#HistoryBox', (area) => area.select());
    await paste(page, madeUpHistory(60));
    await page.tap('#RunButton');
    // Draws with periods do not merge into the kept four without: not replaced.
    await waitForBox(page, 'the question whether to replace the kept history');
    await pressInBox(page, '取消');
    assert.equal(await rowCount(page), 59);
    await swipeUp(page, 'RowsTable');
    await waitUntil(page, () => !document.querySelector('#RowsTable tr[aria-rowindex="2"]:not([hidden])'),
      'the newest row to scroll out of view');
    assert.deepEqual(await cutTexts(page), [], 'no text cut');
    await done();
  });
