// The back-test window on the page in Debian's Chromium: opened by its button below
// the main window, a history pasted, dropped or opened through the file dialog, the
// table of rows and the summary as a screen reader reads them, the history kept and
// read back after a reload, and a table of 10,000 rows that draws only the rows in
// view. What the page promises of the kept history is store.test.mjs's.
//   SITE=.../site node --test backtest.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, ready, settled, focusName, site, click, paste, accessibilityNodes, nodeProperty, kPatience,
  waitUntil } from './browser.mjs';
import { openPage as open, openBacktest, value, note, drawnRows, rowCount, keptFiles, savedText, waitForBox,
  pressInBox, dropFiles } from './backtest_page.mjs';

let server;
let chromium;
let files;  // a folder for the files the tests open
before(async () => {
  server = await serve(site);
  chromium = await launch();
  files = mkdtempSync(join(tmpdir(), 'duanzu-files-'));
});
after(async () => {
  await chromium?.close();
  await server?.stop();
  if (files) rmSync(files, { recursive: true, force: true });
});

const openPage = (options) => open(chromium, server, options);

// The worked history 1 2 3 → 4 5 6 → 0 0 0 → 9 9 8, newest row first: each draw's
// line, whether the next draw keeps its cut (touches at most two of the three
// groups), and the chance of that for groups of 2, 3 and 5 digits:
// 1 − 6·2·3·5/1000 = 82.0%.
const kWorkedRows = [
  [2, ['', '0 0 0', '09-145-23678', '9 9 8', '成立', '82.0%']],
  [3, ['', '4 5 6', '45-063-12789', '0 0 0', '成立', '82.0%']],
  [4, ['', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%']],
];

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
  assert.deepEqual(await page.$$eval('#RowsTable th', (cells) => cells.map((cell) => cell.textContent)),
    ['期号', '开奖号', '断组', '下期开奖号', '断组成立', '成立机会']);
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
  assert.deepEqual(rows, [
    ['期号', '开奖号', '断组', '下期开奖号', '断组成立', '成立机会'],
    ['', '0 0 0', '09-145-23678', '9 9 8', '成立', '82.0%'],
    ['', '4 5 6', '45-063-12789', '0 0 0', '成立', '82.0%'],
    ['', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%'],
  ]);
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
  assert.equal(await focusName(page), 'OpenFileButton');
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
  assert.deepEqual(await drawnRows(page), [[2, ['2024001', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%']]]);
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
    assert.deepEqual(await drawnRows(page), [[2, ['2024001', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%']]]);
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
    [2, ['', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%']],
    [3, ['', '9 9 8', first[1][1][2], '1 2 3', first[1][1][4], first[1][1][5]]],
  ]);
  const height = await page.$eval('#RowsTable', (box) => box.scrollHeight);
  assert.ok(height >= 10000 * 18, `the box scrolls as if every row were there (${height} px)`);
  await page.click('#RowsTable');
  assert.equal(await focusName(page), 'RowsTable');
  await page.keyboard.press('End');
  await page.waitForFunction(() =>
    [...document.querySelectorAll('#RowsTable tbody tr:not(.spacer):not([hidden])')]
      .some((row) => row.getAttribute('aria-rowindex') === '10001'));
  const last = await drawnRows(page);
  assert.ok(last.length <= 12, `still only the rows in view (${last.length})`);
  assert.deepEqual(last.at(-1), [10001, ['', '4 5 6', '45-063-12789', '0 0 0', '成立', '82.0%']]);
  assert.deepEqual(last.at(-2), [10000, ['', '0 0 0', '09-145-23678', '9 9 8', '成立', '82.0%']]);
  // Each drawn row stands where its index puts it: the spacers hold the others.
  const places = await page.$$eval('#RowsTable tbody tr:not(.spacer):not([hidden])', (rows) =>
    rows.map((row) => row.offsetTop - 18 * (Number(row.getAttribute('aria-rowindex')) - 1)));
  assert.deepEqual([...new Set(places)], [0]);
  await done();
});
