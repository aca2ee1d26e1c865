// The kept history on the page in Debian's Chromium, as the back-test window keeps
// it in the page's IndexedDB: merged by period, a replacement and a conflict asked
// in the page's <dialog>, the previous version brought back, a history of the
// page's localStorage version moved in and never lost, a damaged one set aside and
// exported, the export as a download, a full storage refusing a save, two tabs
// saving at once, a tab hearing of another's save, and a tab waiting for another's
// lock.
//   SITE=.../site node --test store.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, settled, site, click, paste, focusName, waitUntil } from './browser.mjs';
import { openPage as open, openBacktest, value, note, rowCount, keptFiles, setKeptFiles, savedText, openBox,
  waitForBox, pressInBox, waitForNote, replaceHistory, downloaded, kOldKey } from './backtest_page.mjs';

let server;
let chromium;
let folders;  // the tests' download folders
before(async () => {
  server = await serve(site);
  chromium = await launch();
  folders = mkdtempSync(join(tmpdir(), 'duanzu-downloads-'));
});
after(async () => {
  await chromium?.close();
  await server?.stop();
  if (folders) rmSync(folders, { recursive: true, force: true });
});

const openPage = (options) => open(chromium, server, options);

// Asks of the browser, from before the page's scripts run, that it has never kept
// the page's storage, and counts the page's requests that it keep it.
const countPersistRequests = (page) => page.evaluateOnNewDocument(() => {
  globalThis.persistRequests = 0;
  StorageManager.prototype.persisted = () => Promise.resolve(false);
  StorageManager.prototype.persist = () => {
    globalThis.persistRequests += 1;
    return Promise.resolve(false);
  };
});

const kQuestionTitle = '保存的历史';

test('回测 merges by period: a new draw added, a conflict and a replacement asked in the page\'s dialog, ' +
  'the previous version brought back', async () => {
  const { page, done } = await openPage({ prepare: countPersistRequests });
  await openBacktest(page);
  const first = ['2024001 123', '2024002 456', '2024003 000'];
  await paste(page, first.join('\n'));
  await click(page, 'RunButton');
  assert.equal(await note(page, 'StoreNote'), '已保存 3 期开奖，下次启动时自动读入。');
  assert.equal(await page.evaluate(() => globalThis.persistRequests), 1, 'the first save asks to keep the storage');

  await replaceHistory(page, '2024004 998');
  await click(page, 'RunButton');
  assert.equal(await note(page, 'StoreNote'), '已保存：新增 1 期；现在共 4 期。');
  const four = [...first, '2024004 998'];
  assert.deepEqual(await keptFiles(page), { 'history.txt': savedText(four), 'history.previous.txt': savedText(first) });
  assert.equal(await page.evaluate(() => globalThis.persistRequests), 1, 'asked once');

  // A period kept with other digits: asked, and Esc changes nothing.
  await replaceHistory(page, '2024002 457\n2024005 111');
  await page.click('#RunButton');
  assert.deepEqual(await waitForBox(page, 'the question about the conflict'), { title: kQuestionTitle,
    text: '期号 2024002 已经保存为 4 5 6，框里第 1 行是 4 5 7。要用框里的开奖号替换保存的吗？选“取消”则什么都不改。',
    warning: false, buttons: ['替换', '取消'], focused: '取消' });
  await page.keyboard.press('Escape');
  await waitUntil(page, () => !document.querySelector('dialog[open]'), 'Esc to close the question');
  await settled(page);
  assert.equal(await note(page, 'StoreNote'), '已取消，保存的历史没有改变。');
  assert.equal((await keptFiles(page))['history.txt'], savedText(four));

  // Draws without periods replace the kept ones only once the user agrees; Tab
  // goes round the two buttons.
  await replaceHistory(page, '1 2 3\n4 5 6');
  await page.click('#RunButton');
  assert.deepEqual(await waitForBox(page, 'the question about the replacement'), { title: kQuestionTitle,
    text: '框里的开奖没有期号，无法和保存的 4 期按期号合并。要用框里的 2 期替换保存的 4 期吗？替换后开奖会变少。' +
      '原来的历史会作为上一版保留，可以用“恢复上一版”找回。',
    warning: false, buttons: ['替换', '取消'], focused: '取消' });
  await page.keyboard.press('Tab');
  assert.equal((await openBox(page)).focused, '替换');
  await page.keyboard.press('Tab');
  assert.equal((await openBox(page)).focused, '取消');
  await pressInBox(page, '取消');
  assert.equal(await note(page, 'StoreNote'), '已取消，保存的历史没有改变。');
  await page.click('#RunButton');
  await waitForBox(page, 'the question about the replacement, asked again');
  await pressInBox(page, '替换');
  assert.equal(await note(page, 'StoreNote'), '已用框里的 2 期替换保存的 4 期；原来的历史是上一版。');
  assert.deepEqual(await keptFiles(page),
    { 'history.txt': savedText(['123', '456']), 'history.previous.txt': savedText(four) });
  assert.equal(await focusName(page), 'RunButton', 'the focus back on the button pressed');

  await click(page, 'RestoreButton');
  assert.equal(await note(page, 'StoreNote'), '已恢复上一版：共 4 期。原来的 2 期成为上一版，再按“恢复上一版”可以换回来。');
  assert.equal(await value(page, 'HistoryBox'), `${four.join('\n')}\n`);
  assert.deepEqual(await keptFiles(page),
    { 'history.txt': savedText(four), 'history.previous.txt': savedText(['123', '456']) });
  await done();
});

// Histories the page's localStorage version kept, and what the first look of the
// back-test window makes of them beside what IndexedDB holds already. Another
// folder's history on the same origin stays where it is.
const kOld = savedText(['2024001 123', '2024002 456']);
const kNew = savedText(['2024003 789']);
const kMoves = [
  { name: 'the old history and a copy it had set aside',
    stored: { [kOldKey]: kOld, [`${kOldKey}.damaged-1`]: 'an earlier one' }, kept: {},
    after: { 'history.txt': kOld, 'history.damaged-1.txt': 'an earlier one' }, note: '已读入上次保存的 2 期开奖。' },
  { name: 'beside a history this version saved first: set aside, not lost',
    stored: { [kOldKey]: kOld }, kept: { 'history.txt': kNew },
    after: { 'history.txt': kNew, 'history.damaged-1.txt': kOld }, note: '已读入上次保存的 1 期开奖。' },
  { name: 'moved before, the old key still there', stored: { [kOldKey]: kOld }, kept: { 'history.txt': kOld },
    after: { 'history.txt': kOld }, note: '已读入上次保存的 2 期开奖。' },
];

test('a history kept in localStorage by the page before is moved into IndexedDB once, never lost', async (t) => {
  for (const move of kMoves) {
    await t.test(move.name, async () => {
      const { page, done } = await openPage();
      const other = { 'duanzu:/other/:history': kNew };
      await page.evaluate((items) => {
        for (const [key, text] of Object.entries(items)) localStorage.setItem(key, text);
      }, { ...move.stored, ...other });
      if (Object.keys(move.kept).length > 0) await setKeptFiles(page, move.kept);
      await openBacktest(page);
      assert.equal(await note(page, 'StoreNote'), move.note);
      assert.deepEqual(await keptFiles(page), move.after);
      assert.deepEqual(await page.evaluate(() => ({ ...localStorage })), other, 'the moved keys are gone');

      // Moved once: the next page finds it in IndexedDB only.
      await page.reload();
      await waitUntil(page, () => document.documentElement.hasAttribute('data-ready'), 'the reloaded page');
      await openBacktest(page);
      assert.equal(await note(page, 'StoreNote'), move.note);
      assert.deepEqual(await keptFiles(page), move.after);
      await done();
    });
  }
});

test('a damaged kept history is set aside, reported, never overwritten, and exported from the page', async () => {
  const downloads = mkdtempSync(join(folders, 'aside-'));
  const { page, done } = await openPage({ downloads });
  const damaged = 'DuanZu-history 1\n2024001 123\n';
  await setKeptFiles(page, { 'history.txt': damaged, 'history.damaged-1.txt': 'an earlier one' });
  await openBacktest(page);
  assert.deepEqual(await keptFiles(page), { 'history.damaged-1.txt': 'an earlier one', 'history.damaged-2.txt': damaged });
  assert.equal(await note(page, 'StoreNote'), '保存的开奖历史已损坏（文件不完整或被改动过），没有载入。' +
    '原文件已原样保留为“history.damaged-2.txt”。文件在浏览器为本页保留的存储。');
  assert.equal(await value(page, 'HistoryBox'), '');

  await click(page, 'ExportAsideButton');
  assert.equal(await downloaded(downloads, 'history.damaged-2.txt'), damaged);
  assert.equal(await note(page, 'StoreNote'),
    '已导出另存的“history.damaged-2.txt”。另有 1 个更早另存的文件在浏览器为本页保留的存储。');

  // A save afterwards keeps both copies.
  await click(page, 'HistoryBox');
  await paste(page, '2024001 123\n2024002 456');
  await click(page, 'RunButton');
  assert.deepEqual(Object.keys(await keptFiles(page)).sort(),
    ['history.damaged-1.txt', 'history.damaged-2.txt', 'history.txt']);
  await done();
});

test('导出历史… downloads the kept history, oldest first; with nothing kept it says so', async () => {
  const downloads = mkdtempSync(join(folders, 'export-'));
  const { page, done } = await openPage({ downloads });
  await openBacktest(page);
  await click(page, 'ExportButton');
  assert.equal(await note(page, 'StoreNote'), '还没有保存的历史可以导出。');
  await click(page, 'HistoryBox');
  await paste(page, '2024002 456\n2024001 1 2 3\n');
  await click(page, 'RunButton');
  await click(page, 'ExportButton');
  assert.equal(await downloaded(downloads, '开奖历史.txt'), '2024001 123\n2024002 456\n');
  assert.equal(await note(page, 'StoreNote'), '已导出保存的历史。');
  await done();
});

// From before the page's scripts run, the browser refuses, while storageFull is
// set, every value put in IndexedDB as it refuses one over the origin's quota.
const fillStorage = (page) => page.evaluateOnNewDocument(() => {
  globalThis.storageFull = false;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function refusingPut(...args) {
    if (globalThis.storageFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return put.apply(this, args);
  };
});

test('a full storage refuses a save with a sentence; the kept history and the box stay, and a later save works',
  async () => {
    const { page, done } = await openPage({ prepare: fillStorage });
    await openBacktest(page);
    await paste(page, '2024001 123\n2024002 456\n');
    await click(page, 'RunButton');
    const kept = savedText(['2024001 123', '2024002 456']);
    assert.equal((await keptFiles(page))['history.txt'], kept);
    await page.evaluate(() => { globalThis.storageFull = true; });
    const longer = Array.from({ length: 400 }, (_, i) => `${2025001 + i} ${String(i % 1000).padStart(3, '0')}`)
      .join('\n');
    await replaceHistory(page, longer);
    await page.click('#RunButton');
    assert.deepEqual(await waitForBox(page, 'the report of a full storage'), { title: '回测',
      text: '这一步没有完成，出现了意外的错误：浏览器给这个页面的存储空间已满，保存没有完成；原来保存的历史不变。',
      warning: true, buttons: ['确定'], focused: '确定' });
    await pressInBox(page, '确定');
    assert.equal((await keptFiles(page))['history.txt'], kept, 'the kept history as it was');
    assert.equal(await value(page, 'HistoryBox'), longer, 'nothing the user pasted is lost');
    assert.equal(await rowCount(page), 399);

    await page.evaluate(() => { globalThis.storageFull = false; });
    await click(page, 'RunButton');
    assert.equal(await note(page, 'StoreNote'), '已保存：新增 400 期；现在共 402 期。');
    await done();
  });

// `count` draws from `first` on, every `step`-th period, each period's last three
// digits as its draw.
const draws = (first, count, step) =>
  Array.from({ length: count }, (_, i) => `${first + i * step} ${String((first + i * step) % 1000).padStart(3, '0')}`);

// Two tabs of one browser context: one origin, one storage. Only the tab in front
// draws, so a test brings a tab to the front before it clicks there as a user does.
async function twoTabs(prepare) {
  const context = await chromium.browser.createBrowserContext();
  const a = await openPage({ context, prepare });
  const b = await openPage({ context, prepare });
  return { a, b, close: async () => {
    await a.done();
    await b.done();
    await context.close();
  } };
}

// Opens the back-test window in the tab `page` and puts `text` in its history box,
// as a user's typing leaves it (the box reports no change).
async function prepareTab(page, text) {
  await page.bringToFront();
  await openBacktest(page);
  await page.$eval('#HistoryBox', (area, typed) => { area.value = typed; }, text);
}

// From before the page's scripts run, every read of IndexedDB answers 300 ms late,
// so that two saves begun together overlap: each reads before the other writes,
// unless the lock keeps them apart.
const slowReads = (page) => page.evaluateOnNewDocument(() => {
  const { get, set } = Object.getOwnPropertyDescriptor(IDBTransaction.prototype, 'oncomplete');
  Object.defineProperty(IDBTransaction.prototype, 'oncomplete', { configurable: true, enumerable: true, get,
    set(handler) {
      if (this.mode !== 'readonly') return set.call(this, handler);
      return set.call(this, (event) => setTimeout(() => handler.call(this, event), 300));
    } });
});

test('two tabs saving different draws at once leave the union', async () => {
  const { a, b, close } = await twoTabs(slowReads);
  await prepareTab(a.page, draws(2024001, 50, 2).join('\n'));
  await prepareTab(b.page, draws(2024002, 50, 2).join('\n'));
  // Both buttons pressed together, the one tab in front, the other behind.
  await Promise.all([a.page, b.page].map((page) => page.$eval('#RunButton', (button) => button.click())));
  await Promise.all([settled(a.page), settled(b.page)]);
  assert.equal((await keptFiles(a.page))['history.txt'], savedText(draws(2024001, 100, 1)));
  // Each tab said its save, or, after it, the other's.
  const said = ['已保存 50 期开奖，下次启动时自动读入。', '已保存：新增 50 期；现在共 100 期。',
    '另一个窗口或程序改动了保存的历史：现在共 100 期。'];
  for (const tab of [a, b]) {
    const sentence = await note(tab.page, 'StoreNote');
    assert.ok(said.includes(sentence), sentence);
  }
  await close();
});

test('a tab hears of another tab\'s save and of its forgetting', async () => {
  const { a, b, close } = await twoTabs();
  await prepareTab(b.page, '');
  await prepareTab(a.page, '2024001 123\n2024002 456');
  await click(a.page, 'RunButton');
  await waitForNote(b.page, 'StoreNote', '另一个窗口或程序改动了保存的历史：现在共 2 期。');
  assert.equal(await note(a.page, 'StoreNote'), '已保存 2 期开奖，下次启动时自动读入。', 'a tab hears not itself');

  await b.page.bringToFront();
  await b.page.click('#ForgetButton');
  await waitForBox(b.page, 'the question before forgetting');
  await pressInBox(b.page, '删除');
  await waitForNote(a.page, 'StoreNote', '另一个窗口或程序改动了保存的历史。');
  await close();
});

// Holds the page's lock in `page` until releaseLock() runs there.
const holdLock = (page) => page.evaluate(() => new Promise((held) => {
  navigator.locks.request('duanzu:/:kept', () => new Promise((release) => {
    globalThis.releaseLock = release;
    held();
  }));
}));

test('a save waits for another tab\'s lock: about 10 s, then a sentence; a tab that closes lets go at once',
  async () => {
    const { a, b, close } = await twoTabs();
    await prepareTab(a.page, '2024001 123');
    await holdLock(b.page);
    const start = Date.now();
    await a.page.click('#RunButton');
    assert.deepEqual(await waitForBox(a.page, 'the report of a lock held too long'), { title: '回测',
      text: '这一步没有完成，出现了意外的错误：另一个标签页正在改动保存的历史，等了 10 秒仍没有轮到这个页面；' +
        '这次什么都没有改变，请稍后再试。', warning: true, buttons: ['确定'], focused: '确定' });
    assert.ok(Date.now() - start >= 9000, `waited ${Date.now() - start} ms`);
    await pressInBox(a.page, '确定');
    assert.deepEqual(await keptFiles(a.page), {});
    await b.page.evaluate(() => globalThis.releaseLock());

    // A tab that ends while it holds the lock lets go of it.
    const c = await openPage({ context: a.context });
    await holdLock(c.page);
    await a.page.bringToFront();
    await a.page.click('#RunButton');
    await c.page.close();
    await waitForNote(a.page, 'StoreNote', '已保存 1 期开奖，下次启动时自动读入。');
    await close();
  });
