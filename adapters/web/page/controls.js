// The controls the C++ side builds from its control tables: labels, boxes, buttons,
// notes, text areas (lists and tables are in lists.js, charts in charts.js), an
// owned window's close box
// and the menu entries below a window's frame, each reporting its events.
import { changed, closeWindow, element, enqueue, report } from './windows.js';
import { makeList, makeTable } from './lists.js';
import { holdDropped, readFile } from './files.js';
import { makeChart } from './charts.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

// An owned window's close box: hides the window and gives the focus back to its
// owner's control that had it. Like a desktop title bar button it takes no focus
// and no Tab stop; it waits for the events before it, as any user action does.
export function closeBox(win) {
  const close = element('button', 'close', '×');
  close.type = 'button';
  close.tabIndex = -1;
  close.setAttribute('aria-label', '关闭');  // as a system names its close box
  close.addEventListener('mousedown', (event) => event.preventDefault());
  close.addEventListener('click', () => enqueue(() => closeWindow(win)));
  return close;
}

// ---- Controls ---------------------------------------------------------------

function makeLabel(win, control, caption) {
  return element('div', 'label', caption);
}

function makeTextBox(win, control, caption) {
  const box = element('input');
  box.type = 'text';
  box.defaultValue = caption;
  box.autocomplete = 'off';
  box.spellcheck = false;
  box.setAttribute('autocapitalize', 'off');
  box.setAttribute('autocorrect', 'off');
  wireTextBox(win, control, box);
  return box;
}

function wireTextBox(win, control, box) {
  win.seen[control] = box.value;
  box.addEventListener('input', (event) => { if (!event.isComposing) changed(win, control); });
  box.addEventListener('compositionend', () => changed(win, control));
}

function makeButton(win, control, caption) {
  const button = element('button', '', caption);
  button.type = 'button';
  wireButton(win, control, button);
  return button;
}

function wireButton(win, control, button) {
  // A click by mouse or touch gives the button the focus first, as on the desktop
  // (some browsers leave the focus where it was).
  button.addEventListener('click', () => {
    if (document.activeElement !== button) button.focus({ preventScroll: true });
    report(win, control);
  });
  // No button is the default button: Enter presses none, not even a focused one.
  button.addEventListener('keydown', (event) => { if (event.key === 'Enter') event.preventDefault(); });
}

// A note shows its text on as many lines as it has; what it says as a live region
// is settled by describeControl.
function makeNote(win, control, caption) {
  return element('div', 'note', caption);
}

// Event::Change of window/layout.h, as a control's row raises it.
const kChange = 2;

// A text area takes typed and pasted lines; Tab still goes round the focus cycle
// (the page's Tab handler). One whose row raises a change reports each change of
// its text as a text box does. One that takes files (ui.js's takeFiles) takes the first
// file dropped on it: read in the event queue's turn, unless File.size is over its
// limit, and held for the C++ side while the drop is delivered. On the others a file
// is refused, so the browser does not open it in place of the page.
function makeTextArea(win, control, caption) {
  const area = element('textarea');
  area.value = caption;
  area.spellcheck = false;
  area.wrap = 'off';
  area.setAttribute('autocapitalize', 'off');
  area.setAttribute('autocorrect', 'off');
  win.seen[control] = caption;
  const change = () => { if (win.raises[control] === kChange) changed(win, control); };
  area.addEventListener('input', (event) => { if (!event.isComposing) change(); });
  area.addEventListener('compositionend', change);
  const carriesFile = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
  const limit = () => win.takes[control];
  area.addEventListener('dragover', (event) => {
    if (!carriesFile(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = limit() === undefined ? 'none' : 'copy';
  });
  area.addEventListener('drop', (event) => {
    if (!carriesFile(event)) return;
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (!file || limit() === undefined) return;
    report(win, control, {
      before: async () => holdDropped(await readFile(file, limit())),
      after: () => holdDropped(null),
    });
  });
  return area;
}

// Each kind of control the tables name, by the C++ side's word for it.
export const makers = { label: makeLabel, textbox: makeTextBox, button: makeButton, note: makeNote, list: makeList,
  textarea: makeTextArea, table: makeTable, chart: makeChart };

// What each kind that index.html may already hold (adapters/web/page_markup.cpp)
// adds to an element made without a script: its listeners.
export const wirers = { label: () => {}, note: () => {}, textbox: wireTextBox, button: wireButton,
  menuitem: wireMenuItem };

// ---- Menu entries -----------------------------------------------------------

// A window's menu entries are buttons in a bar below its frame, each with its key,
// which chooses it from anywhere in the page while no box is open (keys.js).
export const menuKeys = [];  // { win, control, key }

// "Ctrl+B" as the modifiers and the key it names.
function parseKey(text) {
  const parts = text.split('+');
  const key = parts.pop();
  return { key: key.toUpperCase(), ctrl: parts.includes('Ctrl'), shift: parts.includes('Shift'),
    alt: parts.includes('Alt') };
}

export function keyMatches(key, event) {
  if (event.ctrlKey !== key.ctrl || event.shiftKey !== key.shift || event.altKey !== key.alt || event.metaKey) {
    return false;
  }
  // By the key's meaning, or by its place where the layout gives it another letter.
  return event.key.toUpperCase() === key.key || event.code === `Key${key.key}`;
}

// "Ctrl+B" as aria-keyshortcuts writes it.
const ariaKey = (text) => text.split('+').map((part) => (part === 'Ctrl' ? 'Control' : part)).join('+');

export function makeMenuItem(win, control, text, key) {
  if (!win.menu) {
    win.menu = element('div', 'menu');
    win.frame.append(win.menu);
  }
  const item = element('button', '', text);
  item.type = 'button';
  item.tabIndex = -1;
  if (key) {
    const hint = element('span', 'key', key);
    hint.setAttribute('aria-hidden', 'true');
    item.append(hint);
    item.setAttribute('aria-keyshortcuts', ariaKey(key));
    menuKeys.push({ win, control, key: parseKey(key) });
  }
  wireMenuItem(win, control, item);
  win.menu.append(item);
  return item;
}

function wireMenuItem(win, control, item) {
  // A menu takes no focus: the control that has it keeps it.
  item.addEventListener('mousedown', (event) => event.preventDefault());
  item.addEventListener('click', () => report(win, control));
}
