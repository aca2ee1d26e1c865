// What the back-test window's page tests share: a page in a browser context of its
// own that counts its reads of the browser's storage, the window opened, its
// controls read, the page's kept files read and written in IndexedDB as a test
// sets them up, saved texts as the program writes them, downloads, and questions.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { crc32 } from 'node:zlib';
import { kPatience, openTab, ready, settled, waitUntil } from './browser.mjs';

// The page's database of kept files: the site is served from the root.
export const kDatabase = 'duanzu:/';
// The page's localStorage version kept its history under this key.
export const kOldKey = 'duanzu:/:history';

// Counts, from before the page's scripts run, each opening of an IndexedDB database
// (`storageOpens`) and each reach for localStorage (`localStorageReads`).
function countStorage(page) {
  return page.evaluateOnNewDocument(() => {
    globalThis.storageOpens = 0;
    globalThis.localStorageReads = 0;
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function countedOpen(...args) {
      globalThis.storageOpens += 1;
      return open.apply(this, args);
    };
    const storage = Object.getOwnPropertyDescriptor(globalThis, 'localStorage');
    Object.defineProperty(globalThis, 'localStorage', { configurable: true, enumerable: true, get() {
      globalThis.localStorageReads += 1;
      return storage.get.call(globalThis);
    } });
  });
}

// A freshly loaded page on `server` in a browser context of its own (its own
// storage; downloads go to `downloads` when given), or in `context`; `prepare(page)`
// runs before it loads. `done` fails the test on any console error, page error or
// policy violation, and closes the context it made.
export async function openPage(chromium, server, { context, downloads, prepare,
  viewport = { width: 1024, height: 900 } } = {}) {
  const own = !context;
  const used = context ?? await chromium.browser.createBrowserContext(
    downloads ? { downloadBehavior: { policy: 'allow', downloadPath: downloads } } : {});
  let tab = null;
  const { page, done } = await openTab(used, server.url, { viewport,
    prepare: async (opened) => {
      await countStorage(opened);
      await prepare?.(opened);
    },
    close: () => (own ? used.close() : tab.close()) });
  tab = page;
  await ready(page);
  return { page, context: used, done };
}

// Opens the back-test window by its button below the main window.
export async function openBacktest(page) {
  await page.click('#MenuBacktest');
  await settled(page);
  await waitUntil(page, () => document.getElementById('Form_Backtest')?.hidden === false,
    'the back-test window to show');
}

export const value = (page, name) => page.$eval(`#${name}`, (control) => control.value ?? control.textContent);
export const note = (page, name) => page.$eval(`#${name}`, (control) => control.textContent);

// Waits until the control `name` says `text`.
export const waitForNote = (page, name, text) =>
  waitUntil(page, (id, wanted) => document.getElementById(id)?.textContent === wanted, `${name} to say "${text}"`,
    { args: [name, text] });

// The rows the table draws now: each row's index (the header is 1) and its cells.
export const drawnRows = (page) => page.$$eval('#RowsTable tbody tr:not(.spacer):not([hidden])', (rows) =>
  rows.map((row) => [Number(row.getAttribute('aria-rowindex')), [...row.cells].map((cell) => cell.textContent)]));

export const rowCount = (page) =>
  page.$eval('#RowsTable table', (table) => Number(table.getAttribute('aria-rowcount')) - 1);

// Replaces the history box's text by `text`, pasted as a user pastes.
export async function replaceHistory(page, text) {
  await page.click('#HistoryBox');
  await page.$eval('#HistoryBox', (area) => area.select());
  await page.evaluate((pasted) => navigator.clipboard.writeText(pasted), text);
  await page.keyboard.press('KeyV', { commands: ['Paste'] });
  await settled(page);
}

// The page's kept files: each by name, its bytes as text. Opened as the page opens
// its database, and closed again.
export const keptFiles = (page) => page.evaluate(async (name) => {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open(name, 1);
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  try {
    const store = db.transaction('files').objectStore('files');
    const result = (request) => new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const [names, values] = await Promise.all([result(store.getAllKeys()), result(store.getAll())]);
    const text = new TextDecoder();
    return Object.fromEntries(names.map((file, i) => [file, text.decode(values[i])]));
  } finally {
    db.close();
  }
}, kDatabase);

// Sets the page's kept files to `files` (each name's text, kept as its UTF-8
// bytes, as the page keeps them), before the window opens.
export const setKeptFiles = (page, files) => page.evaluate(async (name, wanted) => {
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open(name, 1);
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  try {
    await new Promise((resolve, reject) => {
      const transaction = db.transaction('files', 'readwrite');
      const store = transaction.objectStore('files');
      store.clear();
      for (const [file, text] of Object.entries(wanted)) store.put(new TextEncoder().encode(text), file);
      transaction.oncomplete = resolve;
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    db.close();
  }
}, kDatabase, files);

// A saved history as the program writes it: its draws, one a line, between the
// format's first line and the closing line with their count and CRC-32.
export function savedText(lines) {
  const text = `DuanZu-history 1\n${lines.map((line) => `${line}\n`).join('')}`;
  return `${text}end ${lines.length} crc32 ${crc32(text).toString(16).padStart(8, '0')}\n`;
}

// The open box: its title, text, warning sign, buttons and the button with the focus.
export const openBox = (page) => page.evaluate(() => {
  const box = document.querySelector('dialog[open]');
  if (!box) return null;
  return {
    title: box.querySelector('.caption .title').textContent,
    text: box.querySelector('.text').textContent,
    warning: box.querySelector('.sign') !== null,
    buttons: [...box.querySelectorAll('button')].map((button) => button.textContent),
    focused: box.contains(document.activeElement) ? document.activeElement.textContent : null,
  };
});

// Waits for a box, and returns it as openBox reads it.
export async function waitForBox(page, what) {
  await waitUntil(page, () => document.querySelector('dialog[open]') !== null, what);
  return openBox(page);
}

// Presses the button captioned `caption` of the open box and waits until the
// window has gone on.
export async function pressInBox(page, caption) {
  const buttons = await page.$$('dialog[open] button');
  for (const button of buttons) {
    if (await button.evaluate((element) => element.textContent) === caption) {
      await button.click();
      await waitUntil(page, () => !document.querySelector('dialog[open]'), `the box to close after "${caption}"`);
      return settled(page);
    }
  }
  throw new Error(`the open box has no button "${caption}"`);
}

// Waits until the download of `name` into `folder` has ended, and returns its text.
export async function downloaded(folder, name) {
  const path = join(folder, name);
  for (const start = Date.now(); ; await new Promise((resolve) => setTimeout(resolve, 50))) {
    const partial = readdirSync(folder).some((file) => file.endsWith('.crdownload'));
    if (existsSync(path) && !partial) return readFileSync(path, 'utf8');
    if (Date.now() - start > kPatience) {
      throw new Error(`gave up after ${kPatience / 1000} s waiting for the download of ${name}: ` +
        `the folder holds ${JSON.stringify(readdirSync(folder))}`);
    }
  }
}

// Drops files on the history box as a user drags them there: each of `files` is
// made in the page from its `name` and its `text`, or `size` bytes of "1".
export async function dropFiles(page, files) {
  await page.$eval('#HistoryBox', (area, wanted) => {
    const carried = new DataTransfer();
    for (const { name, text, size } of wanted) {
      carried.items.add(new File([text ?? new Uint8Array(size).fill(0x31)], name, { type: 'text/plain' }));
    }
    area.dispatchEvent(new DragEvent('dragover', { dataTransfer: carried, bubbles: true, cancelable: true }));
    area.dispatchEvent(new DragEvent('drop', { dataTransfer: carried, bubbles: true, cancelable: true }));
  }, files);
  await settled(page);
}
