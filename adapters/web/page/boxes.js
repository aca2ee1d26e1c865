// The page's modal boxes, its questions and its copy to the clipboard: each an
// operation of Module.ui whose promise a suspended C++ handler waits for, and which
// never rejects (a rejection would leave that handler waiting for good).
import { stopped } from './page.js';
import { captionBar, element, waitFor } from './windows.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

// ---- Modal boxes ------------------------------------------------------------

export function openBox() { return document.querySelector('dialog[open]'); }

// Opens a modal box with a caption bar, the warning sign if asked for, the text and
// its `buttons` (captions), of which the one at `focused` has the focus; `closed`
// runs once it has closed, however that was done, with the index of the button
// pressed (-1 for Esc).
function openModal(text, title, buttons, focused, warning, closed) {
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
  const row = element('div', 'buttons');
  let pressed = -1;
  const made = buttons.map((caption, index) => {
    const button = element('button', '', caption);
    button.type = 'button';
    button.addEventListener('click', () => {
      pressed = index;
      box.close();
    });
    row.append(button);
    return button;
  });
  box.append(captionBar(title, 'box-caption'), body, row);
  box.addEventListener('close', () => {
    box.remove();
    if (stopped) return;  // a stopped window resumes no handler
    // The control that had the focus takes it back, as when a desktop box closes.
    if (owner && owner.isConnected) owner.focus({ preventScroll: true });
    closed(pressed);
  });
  document.body.append(box);
  box.showModal();
  made[focused].focus();
}

// Opens a box as openModal does and resolves, once it has closed, with the index
// of the button pressed (-1 for Esc, and for a box that could not open).
function modal(text, title, buttons, focused, warning) {
  return new Promise((resolve) => {
    const closed = (index) => {
      waitFor(null);
      resolve(index);
    };
    try {
      openModal(text, title, buttons, focused, warning, closed);
      waitFor(openBox());
    } catch (error) {
      console.error('DuanZu: the box could not open: ' + error);
      closed(-1);
    }
  });
}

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

// Part of Module.ui.
export const boxOps = {
  // A modal box: the rest of the page is inert until it closes, by its button or
  // by Esc. The promise resolves once it has closed.
  async showBox(text, title, button, warning) {
    await modal(text, title, [button], 0, warning);
  },

  // A modal question: `yes`, then `no`, which has the focus, as on the desktop,
  // where a slip of Enter must not agree. True once the user pressed `yes`; `no`,
  // Esc and a box that could not open are false.
  async ask(text, title, yes, no) {
    return (await modal(text, title, [yes, no], 1, false)) === 0;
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
