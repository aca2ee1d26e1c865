// The page's files: its file dialog, a file dropped on a text area that takes files,
// each read only when its size allows, and a download of a text the C++ side saves.
import { element } from './windows.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

export const utf8 = new TextDecoder();

// A file as the C++ side takes it (web_files.cpp), which decodes its bytes: its name,
// its size, its bytes and its status: 0 read, 1 larger than `maxBytes` and so never
// read (File.size says it before a byte is read), 2 the browser could not read it.
export async function readFile(file, maxBytes) {
  const held = { name: file.name, size: file.size, bytes: null, status: 1 };
  if (file.size > maxBytes) return held;
  try {
    held.bytes = new Uint8Array(await file.arrayBuffer());
    held.status = 0;
  } catch {
    held.status = 2;
  }
  return held;
}

let chosen = null;  // what the file dialog gave, until the C++ side takes it
let dropped = null;  // the file whose drop is being delivered

// The dropped file the C++ side reads while its drop is delivered; null afterwards.
export function holdDropped(file) { dropped = file; }

// After a dialog closed with no answer at all (a browser without the input's
// 'cancel' event), the page takes it as cancelled once it has the focus back and
// no file came in this time.
const kNoAnswer = 1000;  // milliseconds

// Starts a download of `bytes` under `name` through a link to a Blob, which the
// browser saves as it saves every download; the Blob's address is let go once the
// browser has taken it. A picture goes as one, any other file as text.
function download(name, bytes) {
  const type = name.endsWith('.svg') ? 'image/svg+xml' : 'text/plain;charset=utf-8';
  const address = URL.createObjectURL(new Blob([bytes], { type }));
  const link = element('a', 'offscreen');
  link.href = address;
  link.download = name;
  link.tabIndex = -1;
  link.setAttribute('aria-hidden', 'true');
  document.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    setTimeout(() => URL.revokeObjectURL(address), 60000);
  }
}

// ---- The operations the C++ side calls (EM_JS in web_files.cpp) --------------

// Part of Module.ui.
export const fileOps = {
  // The chosen file (`fromDrop` false) or the dropped one, as readFile gives it;
  // null when there is none.
  heldFile(fromDrop) { return fromDrop ? dropped : chosen; },
  dropChosen() { chosen = null; },

  // The page's file dialog for a file of `accept` (".txt,.csv"), opened inside the
  // user's click (a browser opens it for no other); resolves with -1 once the user
  // cancelled, or with the file's status once it was chosen and, if its size
  // allows, read. Without the click's activation no dialog can open: that counts as
  // cancelled. A browser shows no title on its file dialog: `title` names the
  // input for assistive technology.
  chooseTextFile(maxBytes, accept, title) {
    return new Promise((resolve) => {
      if (navigator.userActivation && !navigator.userActivation.isActive) return resolve(-1);
      const input = element('input', 'offscreen');
      input.type = 'file';
      input.accept = accept;
      input.tabIndex = -1;
      input.setAttribute('aria-label', title);
      input.setAttribute('aria-hidden', 'true');
      let answered = false;
      const answer = async (file) => {
        if (answered) return;
        answered = true;
        window.removeEventListener('focus', returned);
        input.remove();
        if (!file) return resolve(-1);
        chosen = await readFile(file, maxBytes);
        resolve(chosen.status);
      };
      const returned = () => setTimeout(() => { if (!input.files?.length) answer(null); }, kNoAnswer);
      input.addEventListener('change', () => answer(input.files?.[0] ?? null));
      input.addEventListener('cancel', () => answer(null));
      window.addEventListener('focus', returned);
      document.body.append(input);
      try {
        input.click();
      } catch {
        answer(null);
      }
    });
  },

  // True once the download has started.
  download(name, bytes) {
    try {
      download(name, bytes);
      return true;
    } catch (error) {
      console.error(`DuanZu: the download of ${name} did not start: ${error}`);
      return false;
    }
  },
};
