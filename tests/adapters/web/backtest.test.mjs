// The back-test window on the page in Debian's Chromium: opened by its button below
// the main window, a history pasted, dropped or opened through the file dialog, the
// table of rows and the summary as a screen reader reads them, the history kept in
// the browser's storage across a reload, a damaged or refused store, and a table of
// 10,000 rows that draws only the rows in view.
//   SITE=.../site node --test backtest.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, ready, settled, openBox, focusName, site, openTab, click, paste, accessibilityNodes,
  nodeProperty } from './browser.mjs';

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

// The page's storage key of the kept history: the site is served from the root.
const kKey = 'duanzu:/:history';

// A freshly loaded page in a browser context of its own (its own storage), which
// counts every read of the page's storage; `done` fails the test on any console
// error, page error or policy violation, and closes it.
async function openPage(viewport = { width: 1024, height: 900 }) {
  const context = await chromium.browser.createBrowserContext();
  const countReads = (page) => page.evaluateOnNewDocument(() => {
    globalThis.storageReads = 0;
    const read = Storage.prototype.getItem;
    Storage.prototype.getItem = function getItem(...args) {
      globalThis.storageReads += 1;
      return read.apply(this, args);
    };
  });
  const { page, done } = await openTab(context, server.url, { viewport, prepare: countReads,
    close: () => context.close() });
  await ready(page);
  return { page, done };
}

// Opens the back-test window by its button below the main window.
async function openBacktest(page) {
  await page.click('#MenuBacktest');
  await settled(page);
  await page.waitForSelector('#Form_Backtest:not([hidden])');
}

const value = (page, name) => page.$eval(`#${name}`, (control) => control.value ?? control.textContent);
const note = (page, name) => page.$eval(`#${name}`, (control) => control.textContent);

// The rows the table draws now: each row's index (the header is 1) and its cells.
const drawnRows = (page) => page.$$eval('#RowsTable tbody tr:not(.spacer):not([hidden])', (rows) =>
  rows.map((row) => [Number(row.getAttribute('aria-rowindex')), [...row.cells].map((cell) => cell.textContent)]));

// The worked history 1 2 3 → 4 5 6 → 0 0 0 → 9 9 8, newest row first: each draw's
// line, whether the next draw keeps its cut (touches at most two of the three
// groups), and the chance of that for groups of 2, 3 and 5 digits:
// 1 − 6·2·3·5/1000 = 82.0%.
const kWorkedRows = [
  [2, ['', '0 0 0', '09-145-23678', '9 9 8', '成立', '82.0%']],
  [3, ['', '4 5 6', '45-063-12789', '0 0 0', '成立', '82.0%']],
  [4, ['', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%']],
];

test('opened by its button, a pasted history gives its rows newest first, kept and read back after a reload',
  async () => {
    const { page, done } = await openPage();
    assert.equal(await page.$('#Form_Backtest'), null, 'the window is made when it first opens');
    const button = await page.$eval('#MenuBacktest', (item) => ({
      text: item.textContent, outside: !item.closest('.client'), frame: item.closest('.window')?.id }));
    assert.deepEqual(button, { text: '回测(H)…', outside: true, frame: 'Form_Dz' });
    await openBacktest(page);
    assert.equal(await page.evaluate(() => globalThis.storageReads), 1, 'the kept history is read once it opens');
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
    const kept = await page.evaluate((key) => localStorage.getItem(key), kKey);
    assert.match(kept, /1 2 3|123/, 'the history is in the page\'s storage');

    await page.reload();
    await ready(page);
    assert.equal(await page.evaluate(() => globalThis.storageReads), 0, 'nothing read before the window opens');
    await openBacktest(page);
    assert.equal(await note(page, 'StoreNote'), '已读入上次保存的 4 期开奖。');
    assert.deepEqual(await drawnRows(page), kWorkedRows);
    assert.match(await value(page, 'HistoryBox'), /9 9 8|998/);

    await click(page, 'ForgetButton');
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), kKey), null);
    assert.equal(await note(page, 'StoreNote'), '已删除保存的历史，下次启动时不再读入。');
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

test('a damaged kept history is set aside under a name of its own and reported, never overwritten', async () => {
  const { page, done } = await openPage();
  const damaged = 'DuanZu-history 1\n2024001 123\n';
  await page.evaluate((key, text) => {
    localStorage.setItem(key, text);
    localStorage.setItem(`${key}.damaged-1`, 'an earlier one');
  }, kKey, damaged);
  await openBacktest(page);
  const stored = await page.evaluate((key) => ({
    kept: localStorage.getItem(key), first: localStorage.getItem(`${key}.damaged-1`),
    second: localStorage.getItem(`${key}.damaged-2`) }), kKey);
  assert.deepEqual(stored, { kept: null, first: 'an earlier one', second: damaged });
  assert.match(await note(page, 'StoreNote'), /duanzu:\/:history\.damaged-2/);
  assert.equal(await value(page, 'HistoryBox'), '');
  await done();
});

test('a full storage refuses the save with a report; the old history stays and the box keeps its text', async () => {
  const { page, done } = await openPage();
  await openBacktest(page);
  await paste(page, '1 2 3\n4 5 6\n');
  await click(page, 'RunButton');
  const old = await page.evaluate((key) => localStorage.getItem(key), kKey);
  // Fills the origin's storage to the last few characters.
  await page.evaluate(() => {
    let size = 1 << 23;
    let filler = '';
    for (; size >= 16; size >>= 1) {
      try {
        localStorage.setItem('filler', filler + 'x'.repeat(size));
        filler += 'x'.repeat(size);
      } catch {
        // too much: half as much next
      }
    }
  });
  const longer = Array.from({ length: 400 }, (_, i) => `${2024001 + i} ${String(i % 1000).padStart(3, '0')}`).join('\n');
  await click(page, 'HistoryBox');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await paste(page, longer);
  await page.click('#RunButton');
  await page.waitForSelector('dialog[open]');
  const box = await openBox(page);
  assert.equal(box.title, '回测');
  assert.equal(box.warning, true);
  assert.match(box.text, /存储空间已满.*原来保存的历史不变/);
  await page.click('dialog[open] button');
  await settled(page);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), kKey), old);
  assert.equal(await value(page, 'HistoryBox'), longer, 'nothing the user pasted is lost');
  assert.equal(await page.$eval('#RowsTable table', (table) => table.getAttribute('aria-rowcount')), '400');
  await done();
});

// Opens `file` through the window's button and the page's file dialog.
async function openFile(page, path) {
  const chooser = page.waitForFileChooser({ timeout: 5000 });
  await page.click('#OpenFileButton');
  const dialog = await chooser;
  assert.equal(await page.$eval('input[type=file]', (input) => input.accept), '.txt,.csv,text/plain,text/csv');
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

  await openFile(page, null);
  assert.equal(await drawnRows(page).then((rows) => rows.length), 1, 'a cancel changes nothing');
  await click(page, 'RunButton');  // and the window goes on answering

  const big = join(files, 'big.txt');
  writeFileSync(big, Buffer.alloc((16 << 20) + 1, '1'));
  await openFile(page, big);
  assert.match(await note(page, 'SummaryNote'), /16/);
  assert.equal(await drawnRows(page).then((rows) => rows.length), 1, 'nothing changed');
  assert.equal(await value(page, 'HistoryBox'), '期号\t开奖号码\n2024001\t1 2 3\n2024002\t４５６\n');
  await done();
});

test('a file dropped on the history box puts its text there', async () => {
  const { page, done } = await openPage();
  await openBacktest(page);
  await page.$eval('#HistoryBox', (area) => {
    const carried = new DataTransfer();
    carried.items.add(new File(['\uFEFF2024001,1,2,3\r\n2024002,4,5,6\r\n'], 'draws.csv', { type: 'text/csv' }));
    area.dispatchEvent(new DragEvent('dragover', { dataTransfer: carried, bubbles: true, cancelable: true }));
    area.dispatchEvent(new DragEvent('drop', { dataTransfer: carried, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => document.getElementById('HistoryBox').value !== '');
  assert.equal(await value(page, 'HistoryBox'), '2024001,1,2,3\n2024002,4,5,6\n');
  assert.equal(await page.evaluate(() => location.href), server.url, 'the page stays');
  await click(page, 'RunButton');
  assert.deepEqual(await drawnRows(page), [[2, ['2024001', '1 2 3', '36-874-01259', '4 5 6', '不成立', '82.0%']]]);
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
