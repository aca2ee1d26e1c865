// The files the program keeps, in the browser's IndexedDB for the page's folder:
// one transaction per operation, a lock between the tabs of one origin (the Web
// Locks API), a word to the other tabs after every change (a BroadcastChannel), and
// the move of a history that the page's localStorage version kept.

import { reportKeptFilesChanged } from './windows.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

// Everything is named after the page's folder: two copies of the page on one origin
// keep their own files, take their own lock and hear only each other's news.
const folder = location.pathname.replace(/[^/]*$/, '');
const kDatabase = `duanzu:${folder}`;  // one object store, of files (bytes) by name
const kStore = 'files';
const kLock = `duanzu:${folder}:kept`;
const kChannel = `duanzu:${folder}:kept`;

// The page's localStorage version kept its history under `duanzu:/folder/:history`
// and set a damaged one aside under that key and ".damaged-N".
const kOldHistory = `duanzu:${folder}:history`;
const kOldAside = /^\.damaged-([1-9][0-9]{0,5})$/;
const kHistory = 'history.txt';
const kAside = /^history\.damaged-([1-9][0-9]{0,5})\.txt$/;

// A refusal as the C++ side reads it (web_kept_files.cpp): 1 full, 2 anything else.
const fault = (error) => (error?.name === 'QuotaExceededError' ? 1 : 2);

const toUtf8 = new TextEncoder();

// A stored value as bytes: the page stores Uint8Array; a string (written by hand,
// or by another program) is taken as its UTF-8.
function bytesOf(value) {
  if (value instanceof Uint8Array) return value;
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  return toUtf8.encode(String(value));
}

const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

// ---- The database -----------------------------------------------------------

let opening = null;  // the open database, opened on first use

function database() {
  opening ??= new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kStore);
    request.onsuccess = () => {
      const db = request.result;
      // Deleted (or upgraded) elsewhere: opened again by the next operation.
      db.onversionchange = () => {
        db.close();
        opening = null;
      };
      db.onclose = () => { opening = null; };
      resolve(db);
    };
    request.onerror = () => reject(request.error);
  });
  opening.catch(() => { opening = null; });
  return opening;
}

// Runs `work(store, out)` in one transaction and resolves with `out.value` once the
// transaction has committed; rejects with the browser's error when it aborted, and
// then nothing of it was written. A change is written through before it counts
// (durability 'strict').
async function transact(mode, work) {
  const db = await database();
  return new Promise((resolve, reject) => {
    const transaction = db.transaction(kStore, mode, { durability: 'strict' });
    const out = { value: undefined };
    transaction.oncomplete = () => resolve(out.value);
    transaction.onabort = () => reject(transaction.error ?? new DOMException('aborted', 'AbortError'));
    work(transaction.objectStore(kStore), out);
  });
}

// Runs `request` and then `next` with its result, inside the transaction.
function then(request, next) {
  request.onsuccess = () => next(request.result);
}

// ---- Locks and news ---------------------------------------------------------

let channel = null;  // this tab's ear and voice, from the first lock on
const held = new Map();  // each lock this tab holds, by number: the function that lets go of it
let locks = 0;  // the number of the last lock taken
let changed = false;  // a change was made under the locks held now
let moved = false;  // the old history is in the database, or there was none
let persisting = false;  // the browser was asked to keep the storage

function listen() {
  if (channel || typeof BroadcastChannel !== 'function') return;
  channel = new BroadcastChannel(kChannel);
  channel.onmessage = () => reportKeptFilesChanged();
}

// The other tabs hear of a change once this tab lets go of the lock it made it
// under, so that their look finds it whole.
function madeChange() {
  listen();
  if (held.size > 0) changed = true;
  else channel?.postMessage('changed');
}

// The first change asks the browser to keep the page's storage when it runs short
// of space (granted or not, as the browser decides; never a question here).
function keepStorage() {
  if (persisting) return;
  persisting = true;
  const storage = navigator.storage;
  if (!storage?.persist) return;
  storage.persisted().then((kept) => kept || storage.persist()).catch(() => {});
}

// ---- The move from localStorage ---------------------------------------------

// The old history becomes history.txt and each copy set aside the next free
// history.damaged-N.txt, in one transaction; the old keys go only once it has
// committed, so an interrupted move is done again whole, and neither copy of a
// history is ever lost: where history.txt is there already with other bytes (a
// page of this version saved first), the old history is set aside beside it.
// Returns 0 when done, else fault's number.
async function moveOldHistory() {
  const number = (key) => (key === kOldHistory ? Infinity : Number(kOldAside.exec(key.slice(kOldHistory.length))[1]));
  let keys;
  let values;
  try {
    keys = Object.keys(localStorage).filter((key) =>
      key === kOldHistory || (key.startsWith(kOldHistory) && kOldAside.test(key.slice(kOldHistory.length))));
    keys.sort((a, b) => number(a) - number(b));
    values = keys.map((key) => toUtf8.encode(localStorage.getItem(key) ?? ''));
  } catch {
    return 0;  // no localStorage: nothing was ever kept there
  }
  if (keys.length === 0) return 0;
  try {
    await transact('readwrite', (store) => then(store.getAllKeys(), (names) => {
      let last = Math.max(0, ...names.map((name) => Number(kAside.exec(name)?.[1] ?? 0)));
      const setAside = (bytes) => store.add(bytes, `history.damaged-${++last}.txt`);
      keys.forEach((key, i) => {
        if (key !== kOldHistory) return setAside(values[i]);
        if (!names.includes(kHistory)) return store.add(values[i], kHistory);
        then(store.get(kHistory), (kept) => { if (!sameBytes(bytesOf(kept), values[i])) setAside(values[i]); });
      });
    }));
  } catch (error) {
    return fault(error);
  }
  for (const key of keys) {
    try {
      localStorage.removeItem(key);
    } catch {
      // Moved already: the next page moves it again, and finds it there.
    }
  }
  return 0;
}

// ---- The operations the C++ side calls (EM_ASYNC_JS in web_kept_files.cpp) ---

let value = new Uint8Array(0);  // what the last read or listing found

// Part of Module.ui. Each resolves with a status and never rejects: 0 done, -1 no
// such file, else the browser's refusal as fault gives it, or 3 for a rename
// whose file is missing or whose new name is taken.
export const keptOps = {
  keptValueSize() { return value.length; },
  takeKeptValue() {
    const taken = value;
    value = new Uint8Array(0);
    return taken;
  },

  // The number of the lock once this tab holds it, which the first lock of the
  // page follows with the move from localStorage; 0 when another tab still held
  // it after `milliseconds`; -1 or -2 when the move failed (fault's number), and
  // then the lock is let go. Without the Web Locks API each lock is this tab's alone.
  async keptLock(milliseconds) {
    listen();
    let release = () => {};
    if (navigator.locks) {
      const waited = new AbortController();
      const timer = setTimeout(() => waited.abort(), milliseconds);
      const granted = await new Promise((resolve) => {
        try {
          navigator.locks.request(kLock, { signal: waited.signal }, () => {
            clearTimeout(timer);
            resolve(true);
            return new Promise((done) => { release = done; });
          }).catch(() => resolve(false));
        } catch {
          resolve(false);
        }
      });
      if (!granted) return 0;
    }
    const lock = ++locks;
    held.set(lock, release);
    if (!moved) {
      const status = await moveOldHistory();
      if (status !== 0) {
        keptOps.keptUnlock(lock);
        return -status;
      }
      moved = true;
    }
    return lock;
  },

  keptUnlock(lock) {
    held.get(lock)?.();
    held.delete(lock);
    if (held.size === 0 && changed) {
      changed = false;
      channel?.postMessage('changed');
    }
  },

  // The names, one a line, in `value`.
  async keptNames() {
    try {
      const names = await transact('readonly', (store, out) => then(store.getAllKeys(), (keys) => { out.value = keys; }));
      value = toUtf8.encode(names.join('\n'));
      return 0;
    } catch (error) {
      return fault(error);
    }
  },

  async keptRead(name) {
    try {
      const found = await transact('readonly', (store, out) => then(store.get(name), (kept) => { out.value = kept; }));
      if (found === undefined) return -1;
      value = bytesOf(found);
      return 0;
    } catch (error) {
      return fault(error);
    }
  },

  // One put: the old value or the new one, never a mix.
  async keptReplace(name, bytes) {
    try {
      await transact('readwrite', (store) => store.put(bytes, name));
    } catch (error) {
      return fault(error);
    }
    madeChange();
    keepStorage();
    return 0;
  },

  async keptRename(from, to) {
    try {
      const done = await transact('readwrite', (store, out) => then(store.get(from), (kept) => {
        if (kept === undefined) return;
        then(store.count(to), (count) => {
          if (count > 0) return;
          store.add(kept, to);
          store.delete(from);
          out.value = true;
        });
      }));
      if (!done) return 3;
    } catch (error) {
      return fault(error);
    }
    madeChange();
    return 0;
  },

  async keptRemove(name) {
    try {
      const removed = await transact('readwrite', (store, out) => then(store.count(name), (count) => {
        if (count === 0) return;
        store.delete(name);
        out.value = true;
      }));
      if (removed) madeChange();
      return 0;
    } catch (error) {
      return fault(error);
    }
  },
};
