// The page's modal boxes, its file dialog for a text or CSV file and its copy to the
// clipboard: each an operation of Module.ui whose promise a suspended C++ handler
// waits for, and which never rejects (a rejection would leave that handler waiting
// for good).
import { stopped } from './page.js';
import { captionBar, element, waitFor } from './windows.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

// ---- Modal boxes ------------------------------------------------------------

export function openBox() { return document.querySelector('dialog[open]'); }

// Opens a modal box with a caption bar, the warning sign if asked for, the text and
// one button; `closed` runs once it has closed, however that was done.
function openModal(text, title, button, warning, closed) {
  const owner = document.activeElement;
  const box = element('dialog', 'box');
  // Announced as an alert with its title and text as it opens.
  box.setAttribute('role', 'alertdialog');
  box.setAttribute('aria-labelledby', 'box-caption');
  box.setAttribute('aria-describedby', 'box-text');
  const body = element('div', 'body');
  if (warning) {
    const sign = element('img', 'sign');
    sign.src = 'warning.svg';
    sign.alt = '';
    body.append(sign);
  }
  const message = element('p', 'text', text);
  message.id = 'box-text';
  body.append(message);
  const ok = element('button', '', button);
  ok.type = 'button';
  ok.addEventListener('click', () => box.close());
  const buttons = element('div', 'buttons');
  buttons.append(ok);
  box.append(captionBar(title, 'box-caption'), body, buttons);
  box.addEventListener('close', () => {
    box.remove();
    if (stopped) return;  // a stopped window resumes no handler
    // The control that had the focus takes it back, as when a desktop box closes.
    if (owner && owner.isConnected) owner.focus({ preventScroll: true });
    closed();
  });
  document.body.append(box);
  box.showModal();
  ok.focus();
}

// ---- Files ------------------------------------------------------------------

export const utf8 = new TextDecoder();
const toUtf8 = new TextEncoder();

// A text file's bytes as UTF-8: UTF-16 with its byte-order mark decoded, as a
// spreadsheet saves "Unicode text"; anything else as it is.
export function textBytes(bytes) {
  const mark = bytes.length >= 2 ? (bytes[0] << 8) | bytes[1] : 0;
  if (mark === 0xfffe) return toUtf8.encode(new TextDecoder('utf-16le').decode(bytes));
  if (mark === 0xfeff) return toUtf8.encode(new TextDecoder('utf-16be').decode(bytes));
  return bytes;
}

// What a file dialog gave, left in `ops.chosen` for the C++ side to take: its name,
// size and bytes.
async function readChosen(ops, file, maxBytes) {
  ops.chosen = { name: file.name, size: file.size, bytes: null };
  if (file.size > maxBytes) return 1;
  try {
    ops.chosen.bytes = textBytes(new Uint8Array(await file.arrayBuffer()));
    return 0;
  } catch {
    return 2;
  }
}

// After a dialog closed with no answer at all (a browser without the input's
// 'cancel' event), the page takes it as cancelled once it has the focus back and
// no file came in this time.
const kNoAnswer = 1000;  // milliseconds

// ---- Clipboard --------------------------------------------------------------

// Where the browser refuses its clipboard (no permission, no secure context), the
// text goes through a selection copied the old way: an unseen text area holds it
// for the moment of the copy, and the focus goes back where it was.
function copyThroughSelection(text) {
  const had = document.activeElement;
  const area = element('textarea', 'offscreen');
  area.value = text;
  area.readOnly = true;
  area.tabIndex = -1;
  area.setAttribute('aria-hidden', 'true');
  document.body.append(area);
  area.focus({ preventScroll: true });
  area.select();
  let copied = false;
  try {
    copied = document.execCommand('copy');
  } catch {
    copied = false;
  }
  area.remove();
  if (had && had.isConnected) had.focus({ preventScroll: true });
  return copied;
}

// ---- The operations the C++ side calls (EM_JS in web_ui.cpp) -----------------

// Part of Module.ui, where the C++ side reads `chosen`: `this` is that object.
export const boxOps = {
  // A modal box: the rest of the page is inert until it closes, by its button or
  // by Esc. The promise resolves once it has closed.
  showBox(text, title, button, warning) {
    return new Promise((resolve) => {
      const closed = () => {
        waitFor(null);
        resolve();
      };
      try {
        openModal(text, title, button, warning, closed);
        waitFor(openBox());
      } catch (error) {
        console.error('DuanZu: the box could not open: ' + error);
        closed();
      }
    });
  },

  // The page's file dialog for a text or CSV file, opened inside the user's click
  // (a browser opens it for no other); resolves with PageChooseFile's status once
  // the user chose or cancelled. Without the click's activation no dialog can open:
  // that counts as cancelled.
  chosen: null,
  chooseTextFile(maxBytes) {
    return new Promise((resolve) => {
      if (navigator.userActivation && !navigator.userActivation.isActive) return resolve(-1);
      const input = element('input', 'offscreen');
      input.type = 'file';
      input.accept = '.txt,.csv,text/plain,text/csv';
      input.tabIndex = -1;
      input.setAttribute('aria-hidden', 'true');
      let answered = false;
      const answer = async (file) => {
        if (answered) return;
        answered = true;
        window.removeEventListener('focus', returned);
        input.remove();
        resolve(file ? await readChosen(this, file, maxBytes) : -1);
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

  // True once `text` is on the clipboard: through the browser's clipboard, else
  // through a selection.
  async copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch {
      return copyThroughSelection(text);
    }
  },
};
