// The page's side of the browser adapter (adapters/web/web_ui.cpp): makes the DOM
// elements the C++ windows ask for, reports their events back one at a time, shows
// the modal boxes and the file dialog, puts text on the clipboard and keeps the
// files the program keeps in the browser's storage. Every window, control, caption,
// place, focus order, key and word comes from the C++ side, which takes them from
// the control tables; the page's own words (a window that cannot start or has
// stopped) are in index.html.

// The build these files belong to (cmake/page_build.cmake). index.html, page.css,
// duanzu.js and duanzu.wasm name theirs too; the windows start only when all agree.
const kBuild = '@DUANZU_BUILD@';

const desk = document.getElementById('desk');

// ---- Windows ----------------------------------------------------------------

// Each window of the page by its C++ WebUi, the number that comes back with its
// events: its frame, client area, controls, what each reports, and its focus cycle.
const windows = new Map();
let active = null;  // the window that has the focus, or had it last
let waitingBox = null;  // the box a suspended handler waits for
let stopped = false;  // a fault has stopped the windows for good

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

function captionBar(title, id) {
  const bar = element('div', 'caption');
  const icon = element('img', 'icon');
  icon.src = 'duanzu-32.png';
  icon.alt = '';
  const text = element('span', 'title', title);
  text.id = id;
  bar.append(icon, text);
  return bar;
}

// The window whose frame holds `node`, or null.
function windowHolding(node) {
  if (!(node instanceof Node)) return null;
  for (const win of windows.values()) {
    if (win.frame.contains(node)) return win;
  }
  return null;
}

// The control of `win` that had the focus last, or the first of its focus cycle.
function focusBack(win) {
  const target = win.lastFocus ?? win.cycle[0];
  if (target) target.focus({ preventScroll: true });
}

// An owned window's close box: hides the window and gives the focus back to its
// owner's control that had it. Like a desktop title bar button it takes no focus
// and no Tab stop; it waits for the events before it, as any user action does.
function closeBox(win) {
  const close = element('button', 'close', '×');
  close.type = 'button';
  close.tabIndex = -1;
  close.setAttribute('aria-label', '关闭');  // as a system names its close box
  close.addEventListener('mousedown', (event) => event.preventDefault());
  close.addEventListener('click', () => enqueue(() => closeWindow(win)));
  return close;
}

function closeWindow(win) {
  if (win.frame.hidden) return;
  win.frame.hidden = true;
  if (win.owner) {
    active = win.owner;
    focusBack(win.owner);
  }
}

// A touch screen lays the main window out for fingers (page.css); the other windows,
// and every window under a mouse, keep their pixel places.
const touch = matchMedia('(pointer: coarse)');

// Narrower than a window, the page shows that whole window scaled to its width.
// The main window's layout for fingers fits any width by itself and is never scaled
// down.
function fitToWidth() {
  const style = getComputedStyle(desk);
  const room = desk.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  for (const { frame, owner } of windows.values()) {
    frame.style.zoom = '';
    if (frame.hidden || (touch.matches && !owner)) continue;
    const scale = Math.min(1, room / frame.offsetWidth);
    if (scale < 1) frame.style.zoom = String(scale);
  }
}

let fitting = false;  // whether the page follows its width yet

// ---- Events -----------------------------------------------------------------

// Asyncify keeps one suspended C++ stack. A handler that waits in a modal box or
// for the clipboard is suspended; a second call into the module then would take
// over that stack. So every event waits in this queue until the one before has run
// to its end, and so do the page's own steps that must come in their turn.
let queue = Promise.resolve();

function enqueue(step) {
  queue = queue.then(step).catch((error) => console.error('DuanZu: ' + error));
}

// An event that ends in a fault stops the windows (see stop).
function report(win, control) {
  if (stopped || checkStalled()) return;
  if (++win.pending === 1) win.frame.setAttribute('aria-busy', 'true');
  enqueue(async () => {
    try {
      await Module.ccall('DispatchEvent', null, ['number', 'number', 'number'],
        [win.ui, control, win.raises[control]], { async: true });
    } catch (error) {
      stop(`an event ended in a fault: ${error}`);
    } finally {
      if (--win.pending === 0) win.frame.removeAttribute('aria-busy');
    }
  });
}

// A box reports each change of its text once: typed, deleted, cut, pasted, or
// committed by an input method (not every step of a composition).
function changed(win, control) {
  const value = win.controls[control].value;
  if (value === win.seen[control]) return;
  win.seen[control] = value;
  report(win, control);
}

// ---- Controls ---------------------------------------------------------------

function makeLabel(win, control, caption) {
  return element('div', 'label', caption);
}

function makeTextBox(win, control, caption) {
  const box = element('input');
  box.type = 'text';
  box.value = caption;
  box.autocomplete = 'off';
  box.spellcheck = false;
  box.setAttribute('autocapitalize', 'off');
  box.setAttribute('autocorrect', 'off');
  win.seen[control] = caption;
  box.addEventListener('input', (event) => { if (!event.isComposing) changed(win, control); });
  box.addEventListener('compositionend', () => changed(win, control));
  return box;
}

function makeButton(win, control, caption) {
  const button = element('button', '', caption);
  button.type = 'button';
  // A click by mouse or touch gives the button the focus first, as on the desktop
  // (some browsers leave the focus where it was).
  button.addEventListener('click', () => {
    if (document.activeElement !== button) button.focus({ preventScroll: true });
    report(win, control);
  });
  // No button is the default button: Enter presses none, not even a focused one.
  button.addEventListener('keydown', (event) => { if (event.key === 'Enter') event.preventDefault(); });
  return button;
}

// A note shows its text on as many lines as it has; what it says as a live region
// is settled by describeControl.
function makeNote(win, control, caption) {
  return element('div', 'note', caption);
}

// ---- Lists ------------------------------------------------------------------

// A list is a listbox that draws only the rows in view, however many items it
// holds: each row an option that says its place among them all. The arrow keys,
// Page Up and Down, Home and End move the active row, which a screen reader follows.
// The items stay one text, one a line, as the C++ side hands them over; a row finds
// its line when it is drawn, and a row drawn again touches only what changed.
const kRowHeight = 16;  // CSS pixels; page.css gives .list .row the same
const lists = new WeakMap();  // each list element's items and rows

function makeList(win, control, caption, width, height) {
  const list = element('div', 'list');
  list.setAttribute('role', 'listbox');
  const rows = element('div', 'rows');
  list.append(rows);
  const view = Math.max(kRowHeight, height - 2);  // inside its border
  lists.set(list, { text: '', count: 0, starts: [0], active: -1, top: 0, view, rows, pool: [],
    visible: Math.ceil(view / kRowHeight) + 1 });
  list.addEventListener('scroll', () => {
    const state = lists.get(list);
    state.top = list.scrollTop;
    renderRows(list);
  }, { passive: true });
  list.addEventListener('keydown', (event) => moveByKey(list, event));
  list.addEventListener('focus', () => {
    const state = lists.get(list);
    if (state.active < 0 && state.count > 0) {
      setActiveRow(list, Math.min(Math.ceil(state.top / kRowHeight), state.count - 1));
    }
  });
  rows.addEventListener('click', (event) => {
    const row = event.target instanceof Element ? event.target.closest('.row') : null;
    if (row) setActiveRow(list, Number(row.getAttribute('aria-posinset')) - 1);
  });
  return list;
}

// Item `index` of a list: its line, the starts of the lines found as far as needed.
function itemAt(state, index) {
  const { starts, text } = state;
  while (starts.length <= index + 1) {
    const end = text.indexOf('\n', starts[starts.length - 1]);
    starts.push(end < 0 ? text.length + 1 : end + 1);
  }
  return text.slice(starts[index], starts[index + 1] - 1);
}

// A row of the pool, and what it shows now.
function makeRow(state) {
  const row = element('div', 'row');
  row.setAttribute('role', 'option');
  const text = document.createTextNode('');
  row.append(text);
  state.rows.append(row);
  return { row, text, index: -1, size: -1, selected: null };
}

function renderRows(list) {
  const state = lists.get(list);
  const { count, pool } = state;
  const first = Math.max(0, Math.min(Math.floor(state.top / kRowHeight), count - 1));
  const shown = Math.max(0, Math.min(state.visible, count - first));
  while (pool.length < shown) pool.push(makeRow(state));
  for (let i = 0; i < pool.length; i++) {
    const drawn = pool[i];
    const hide = i >= shown;
    if (drawn.row.hidden !== hide) drawn.row.hidden = hide;
    if (hide) continue;
    const index = first + i;
    if (drawn.index !== index) {
      drawn.index = index;
      drawn.row.id = `${list.id}-${index}`;
      drawn.row.style.top = `${index * kRowHeight}px`;
      drawn.row.setAttribute('aria-posinset', String(index + 1));
    }
    const line = itemAt(state, index);
    if (drawn.text.data !== line) drawn.text.data = line;
    if (drawn.size !== count) {
      drawn.size = count;
      drawn.row.setAttribute('aria-setsize', String(count));
    }
    const selected = index === state.active;
    if (drawn.selected !== selected) {
      drawn.selected = selected;
      drawn.row.setAttribute('aria-selected', String(selected));
    }
  }
}

// The list shows `count` items from now on, `text` holding them one a line, scrolled
// to the first.
function setItems(list, text, count) {
  const state = lists.get(list);
  state.text = text;
  state.count = count;
  state.starts = [0];
  state.active = -1;
  list.removeAttribute('aria-activedescendant');
  state.rows.style.height = `${count * kRowHeight}px`;
  // Setting the scroll position lays the page out, so it is set only when it moved.
  if (state.top !== 0) {
    state.top = 0;
    list.scrollTop = 0;
  }
  renderRows(list);
}

// Makes row `index` the active one and scrolls it into view.
function setActiveRow(list, index) {
  const state = lists.get(list);
  if (index < 0 || index >= state.count) return;
  state.active = index;
  const top = index * kRowHeight;
  let scroll = state.top;
  if (top < scroll) scroll = top;
  else if (top + kRowHeight > scroll + state.view) scroll = top + kRowHeight - state.view;
  if (scroll !== state.top) {
    state.top = scroll;
    list.scrollTop = scroll;
  }
  renderRows(list);
  list.setAttribute('aria-activedescendant', `${list.id}-${index}`);
}

function moveByKey(list, event) {
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  const state = lists.get(list);
  const page = Math.max(1, Math.floor(state.view / kRowHeight) - 1);
  const steps = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page, Home: -Infinity, End: Infinity };
  // A blank presses nothing here, and scrolls nothing either.
  if (event.key === ' ') return event.preventDefault();
  const step = steps[event.key];
  if (step === undefined) return;
  event.preventDefault();
  if (state.count === 0) return;
  setActiveRow(list, Math.max(0, Math.min(state.count - 1, state.active + step)));
}

// ---- Text areas -------------------------------------------------------------

// A text area takes typed and pasted lines; Tab still goes round the focus cycle
// (the page's Tab handler). A text or CSV file dropped on it replaces its text, as
// the file dialog would, decoded as a file the dialog gives.
function makeTextArea(win, control, caption) {
  const area = element('textarea');
  area.value = caption;
  area.spellcheck = false;
  area.wrap = 'off';
  area.setAttribute('autocapitalize', 'off');
  area.setAttribute('autocorrect', 'off');
  const carriesFile = (event) => [...(event.dataTransfer?.types ?? [])].includes('Files');
  area.addEventListener('dragover', (event) => {
    if (!carriesFile(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  area.addEventListener('drop', (event) => {
    if (!carriesFile(event)) return;
    event.preventDefault();
    const file = event.dataTransfer.files[0];
    if (!file) return;
    // In its turn, after the events before it.
    enqueue(async () => {
      area.value = utf8.decode(textBytes(new Uint8Array(await file.arrayBuffer())));
      area.focus({ preventScroll: true });
    });
  });
  return area;
}

// ---- Tables -----------------------------------------------------------------

// A table draws only the rows in view, however many it holds: a <table> in a
// scrolling box, its header fixed at the top, a spacer row standing for the rows
// above and one for those below. It says its row count and each drawn row its
// index among them all, so a screen reader reads it as the whole table. Its items
// stay one text, as a list's, each row's cells separated by tabs.
const kTableRowHeight = 18;  // CSS pixels, each row and the header; page.css gives the same
const tables = new WeakMap();  // each table box's items and rows

function makeTable(win, control, caption, width, height) {
  const box = element('div', 'table');
  const table = element('table');
  const columns = caption.split('\t');
  const head = element('thead');
  const header = element('tr');
  header.setAttribute('aria-rowindex', '1');
  for (const column of columns) {
    const cell = element('th', '', column);
    cell.scope = 'col';
    header.append(cell);
  }
  head.append(header);
  const body = element('tbody');
  const spacer = () => {
    const row = element('tr', 'spacer');
    row.setAttribute('aria-hidden', 'true');
    const cell = element('td');
    cell.colSpan = columns.length;
    row.append(cell);
    return row;
  };
  const above = spacer();
  const below = spacer();
  body.append(above, below);
  table.append(head, body);
  table.setAttribute('aria-rowcount', '1');
  box.append(table);
  const view = Math.max(kTableRowHeight, height - 2 - kTableRowHeight);  // inside its border, below the header
  tables.set(box, { table, columns: columns.length, text: '', count: 0, starts: [0], top: 0, view, body, above,
    below, pool: [], visible: Math.ceil(view / kTableRowHeight) + 1 });
  box.addEventListener('scroll', () => {
    tables.get(box).top = box.scrollTop;
    renderTable(box);
  }, { passive: true });
  box.addEventListener('keydown', (event) => scrollByKey(box, event));
  return box;
}

function makeTableRow(state) {
  const row = element('tr');
  const cells = [];
  for (let i = 0; i < state.columns; i++) {
    const cell = element('td');
    cell.append(document.createTextNode(''));
    cells.push(cell.firstChild);
    row.append(cell);
  }
  state.body.insertBefore(row, state.below);
  return { row, cells, index: -1, line: null };
}

function renderTable(box) {
  const state = tables.get(box);
  const { count, pool } = state;
  const first = Math.max(0, Math.min(Math.floor(state.top / kTableRowHeight), count - 1));
  const shown = Math.max(0, Math.min(state.visible, count - first));
  while (pool.length < shown) pool.push(makeTableRow(state));
  for (let i = 0; i < pool.length; i++) {
    const drawn = pool[i];
    const hide = i >= shown;
    if (drawn.row.hidden !== hide) drawn.row.hidden = hide;
    if (hide) continue;
    const index = first + i;
    if (drawn.index !== index) {
      drawn.index = index;
      drawn.row.setAttribute('aria-rowindex', String(index + 2));  // the header is row 1
    }
    const line = itemAt(state, index);
    if (drawn.line === line) continue;
    drawn.line = line;
    const cells = line.split('\t');
    for (let c = 0; c < drawn.cells.length; c++) {
      const text = cells[c] ?? '';
      if (drawn.cells[c].data !== text) drawn.cells[c].data = text;
    }
  }
  state.above.hidden = first === 0;
  state.above.firstChild.style.height = `${first * kTableRowHeight}px`;
  const after = Math.max(0, count - first - shown);
  state.below.hidden = after === 0;
  state.below.firstChild.style.height = `${after * kTableRowHeight}px`;
}

function setTableRows(box, text, count) {
  const state = tables.get(box);
  state.text = text;
  state.count = count;
  state.starts = [0];
  state.table.setAttribute('aria-rowcount', String(count + 1));
  for (const drawn of state.pool) drawn.line = null;
  if (state.top !== 0) {
    state.top = 0;
    box.scrollTop = 0;
  }
  renderTable(box);
}

// The arrow keys move a row, Page Up and Down a view, Home and End to either end.
function scrollByKey(box, event) {
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  const state = tables.get(box);
  const page = Math.max(1, Math.floor(state.view / kTableRowHeight) - 1) * kTableRowHeight;
  const steps = { ArrowDown: kTableRowHeight, ArrowUp: -kTableRowHeight, PageDown: page, PageUp: -page,
    Home: -Infinity, End: Infinity };
  if (event.key === ' ') return event.preventDefault();
  const step = steps[event.key];
  if (step === undefined) return;
  event.preventDefault();
  const most = box.scrollHeight - box.clientHeight;
  box.scrollTop = Math.max(0, Math.min(most, box.scrollTop + step));
}

// ---- Menu entries -----------------------------------------------------------

// A window's menu entries are buttons in a bar below its frame, each with its key,
// which chooses it from anywhere in the page while no box is open.
const menuKeys = [];  // { win, control, key }

// "Ctrl+B" as the modifiers and the key it names.
function parseKey(text) {
  const parts = text.split('+');
  const key = parts.pop();
  return { key: key.toUpperCase(), ctrl: parts.includes('Ctrl'), shift: parts.includes('Shift'),
    alt: parts.includes('Alt') };
}

function keyMatches(key, event) {
  if (event.ctrlKey !== key.ctrl || event.shiftKey !== key.shift || event.altKey !== key.alt || event.metaKey) {
    return false;
  }
  // By the key's meaning, or by its place where the layout gives it another letter.
  return event.key.toUpperCase() === key.key || event.code === `Key${key.key}`;
}

// "Ctrl+B" as aria-keyshortcuts writes it.
const ariaKey = (text) => text.split('+').map((part) => (part === 'Ctrl' ? 'Control' : part)).join('+');

function makeMenuItem(win, control, text, key) {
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
  // A menu takes no focus: the control that has it keeps it.
  item.addEventListener('mousedown', (event) => event.preventDefault());
  item.addEventListener('click', () => report(win, control));
  win.menu.append(item);
  return item;
}

document.addEventListener('keydown', (event) => {
  if (event.key === 'Tab' || openBox()) return;
  const entry = menuKeys.find(({ win, key }) => !win.frame.hidden && keyMatches(key, event));
  if (!entry) return;
  event.preventDefault();
  report(entry.win, entry.control);
});

// ---- Modal boxes ------------------------------------------------------------

function openBox() { return document.querySelector('dialog[open]'); }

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

// ---- Files ------------------------------------------------------------------

const utf8 = new TextDecoder();
const toUtf8 = new TextEncoder();

// A text file's bytes as UTF-8: UTF-16 with its byte-order mark decoded, as a
// spreadsheet saves "Unicode text"; anything else as it is.
function textBytes(bytes) {
  const mark = bytes.length >= 2 ? (bytes[0] << 8) | bytes[1] : 0;
  if (mark === 0xfffe) return toUtf8.encode(new TextDecoder('utf-16le').decode(bytes));
  if (mark === 0xfeff) return toUtf8.encode(new TextDecoder('utf-16be').decode(bytes));
  return bytes;
}

// What a file dialog gave, for the C++ side to take: its name, size and bytes.
async function readChosen(file, maxBytes) {
  ui.chosen = { name: file.name, size: file.size, bytes: null };
  if (file.size > maxBytes) return 1;
  try {
    ui.chosen.bytes = textBytes(new Uint8Array(await file.arrayBuffer()));
    return 0;
  } catch {
    return 2;
  }
}

// After a dialog closed with no answer at all (a browser without the input's
// 'cancel' event), the page takes it as cancelled once it has the focus back and
// no file came in this time.
const kNoAnswer = 1000;  // milliseconds

// ---- Kept files -------------------------------------------------------------

// Each kept file under a key of the page's folder: two copies of the page on one
// origin keep their own.
const keptKey = (name) => `duanzu:${location.pathname.replace(/[^/]*$/, '')}:${name}`;

// A refusal of the storage as the C++ side reads it: 1 full, 2 anything else.
const keptFault = (error) => (error?.name === 'QuotaExceededError' ? 1 : 2);

// ---- The operations the C++ side calls (EM_JS in web_ui.cpp) -----------------

const makers = { label: makeLabel, textbox: makeTextBox, button: makeButton, note: makeNote, list: makeList,
  textarea: makeTextArea, table: makeTable };

// The element a control's name and description belong to: a table's <table>.
const named = (made) => tables.get(made)?.table ?? made;

const ui = {
  createWindow(id, owner, name, caption, width, height) {
    const win = { ui: id, owner: windows.get(owner) ?? null, controls: [], raises: [], seen: [], cycle: [],
      lastFocus: null, pending: 0, menu: null, spoken: new Set() };
    if (!win.owner) document.title = caption;
    win.frame = element('div', 'window');
    win.frame.id = name;
    win.frame.hidden = true;
    win.frame.setAttribute('role', 'group');
    win.frame.setAttribute('aria-labelledby', name + '-caption');
    const bar = captionBar(caption, name + '-caption');
    if (win.owner) bar.append(closeBox(win));
    win.client = element('div', 'client');
    win.client.style.width = width + 'px';
    win.client.style.height = height + 'px';
    win.frame.append(bar, win.client);
    // The window with the focus is the one Tab goes round in; each remembers the
    // control of its focus cycle that had it last.
    win.frame.addEventListener('focusin', (event) => {
      active = win;
      if (win.cycle.includes(event.target)) win.lastFocus = event.target;
    });
    windows.set(id, win);
    desk.append(win.frame);
  },

  destroyWindow(id) {
    const win = windows.get(id);
    if (!win) return;
    win.frame.remove();
    windows.delete(id);
    if (active === win) active = win.owner;
  },

  createControl(id, control, kind, name, caption, left, top, width, height, focusOrder, raised) {
    const win = windows.get(id);
    const made = makers[kind](win, control, caption, width, height);
    made.id = name;
    made.style.left = left + 'px';
    made.style.top = top + 'px';
    if (width > 0) {
      made.style.width = width + 'px';
      made.style.height = height + 'px';
    }
    if (focusOrder > 0) {
      made.tabIndex = focusOrder;
      win.cycle[focusOrder - 1] = made;
    }
    win.controls[control] = made;
    win.raises[control] = raised;
    win.client.append(made);
  },

  createMenuItem(id, control, name, text, key, raised) {
    const win = windows.get(id);
    const item = makeMenuItem(win, control, text, key);
    item.id = name;
    win.controls[control] = item;
    win.raises[control] = raised;
  },

  // A name where the caption does not say it, a description of what the control
  // does, and whether a screen reader speaks a new text of the control: a note is
  // then a polite live region, a status (else a note); a box's new text is spoken
  // through #spoken (see speak).
  describeControl(id, control, name, description, live) {
    const win = windows.get(id);
    const made = named(win.controls[control]);
    if (name) made.setAttribute('aria-label', name);
    if (description) made.setAttribute('aria-description', description);
    if (made.classList.contains('note')) made.setAttribute('role', live ? 'status' : 'note');
    if (!live) return;
    if (made instanceof HTMLInputElement || made instanceof HTMLTextAreaElement) win.spoken.add(control);
    else made.setAttribute('aria-live', 'polite');
  },

  // A box for digits: a touch screen brings up its numeric keypad.
  useKeypad(id, control) { windows.get(id).controls[control].inputMode = 'numeric'; },

  tieLabel(id, label, control) {
    const win = windows.get(id);
    named(win.controls[control]).setAttribute('aria-labelledby', win.controls[label].id);
  },

  // Shows the window, or brings a shown one back into view; an owned window opens
  // below its owner and is scrolled into view.
  showWindow(id) {
    const win = windows.get(id);
    win.cycle = win.cycle.filter(Boolean);
    win.frame.hidden = false;
    active = win;
    fitToWidth();
    // The page follows its width, and Tab goes round a focus cycle, once there is a
    // window to fit and to go round in.
    if (!fitting) {
      fitting = true;
      window.addEventListener('resize', fitToWidth);
      touch.addEventListener('change', fitToWidth);
      document.addEventListener('keydown', goRound);
    }
    if (win.owner) win.frame.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    // A list hidden with its window may have lost its scroll position: its rows follow it.
    for (const control of win.controls) {
      if (lists.has(control)) {
        lists.get(control).top = control.scrollTop;
        renderRows(control);
      } else if (tables.has(control)) {
        tables.get(control).top = control.scrollTop;
        renderTable(control);
      }
    }
  },

  text(id, control) {
    const made = windows.get(id).controls[control];
    return made instanceof HTMLInputElement || made instanceof HTMLTextAreaElement ? made.value : made.textContent;
  },

  // The DOM reports no change a script makes; the C++ side delivers it itself.
  setText(id, control, text) {
    const win = windows.get(id);
    const made = win.controls[control];
    if (made instanceof HTMLInputElement) {
      made.value = text;
      win.seen[control] = made.value;
    } else if (made instanceof HTMLTextAreaElement) {
      if (made.value !== text) made.value = text;
    } else if (made.textContent !== text) {
      made.textContent = text;
    }
    if (win.spoken.has(control)) speak(text);
  },

  // `bytes` lie in the module's memory, which the next call into it may move.
  setItems(id, control, bytes, count) {
    const made = windows.get(id).controls[control];
    if (tables.has(made)) setTableRows(made, utf8.decode(bytes), count);
    else setItems(made, utf8.decode(bytes), count);
  },

  focus(id, control) {
    const made = windows.get(id).controls[control];
    made.focus({ preventScroll: true });
    return document.activeElement === made;
  },

  // A modal box: the rest of the page is inert until it closes, by its button or
  // by Esc. The promise resolves once it has closed and never rejects: a rejection
  // would leave the suspended C++ handler waiting for good.
  showBox(text, title, button, warning) {
    return new Promise((resolve) => {
      const closed = () => {
        waitingBox = null;
        resolve();
      };
      try {
        openModal(text, title, button, warning, closed);
        waitingBox = openBox();
      } catch (error) {
        console.error('DuanZu: the box could not open: ' + error);
        closed();
      }
    });
  },

  // A fault the C++ side found in the page's events.
  fault(what) { stop(what); },

  // The page's file dialog for a text or CSV file, opened inside the user's click
  // (a browser opens it for no other); resolves with PageChooseFile's status once
  // the user chose or cancelled, and never rejects, as a box's promise. Without the
  // click's activation no dialog can open: that counts as cancelled.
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
        resolve(file ? await readChosen(file, maxBytes) : -1);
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

  // The kept files in localStorage: each call returns 0 when done or keptFault's
  // number, a value read or a name set aside waiting in keptValue.
  keptValue: '',
  keptRead(name) {
    try {
      const value = localStorage.getItem(keptKey(name));
      if (value === null) return -1;
      ui.keptValue = value;
      return 0;
    } catch (error) {
      return keptFault(error);
    }
  },
  // setItem replaces the value whole or, refused, leaves the old one.
  keptWrite(name, text) {
    try {
      localStorage.setItem(keptKey(name), text);
      return 0;
    } catch (error) {
      return keptFault(error);
    }
  },
  // Copied to "…damaged-N", N the first free, before the old key goes.
  keptSetAside(name) {
    try {
      const key = keptKey(name);
      const value = localStorage.getItem(key);
      ui.keptValue = '';
      if (value === null) return 0;
      let aside = '';
      for (let n = 1; ; n++) {
        aside = `${key}.damaged-${n}`;
        if (localStorage.getItem(aside) === null) break;
      }
      localStorage.setItem(aside, value);
      localStorage.removeItem(key);
      ui.keptValue = aside;
      return 0;
    } catch (error) {
      return keptFault(error);
    }
  },
  keptRemove(name) {
    try {
      localStorage.removeItem(keptKey(name));
      return 0;
    } catch (error) {
      return keptFault(error);
    }
  },

  // True once `text` is on the clipboard: through the browser's clipboard, else
  // through a selection. Never rejects, as a box's promise.
  async copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch {
      return copyThroughSelection(text);
    }
  },
};

// ---- Keyboard and mouse -----------------------------------------------------

// A screen reader reads an <input>'s text, not announces it when a script changes
// it, whatever its aria-live says: the new text of a live box goes into the live
// region #spoken too, which it announces.
function speak(text) {
  document.getElementById('spoken').textContent = text;
}

// Tab and Shift+Tab go round the focus cycle of the window that has the focus,
// past the last control to the first and back; in an open box they stay on its one
// button. Installed with the first window shown: only a window that takes input
// has a focus cycle; on a stopped one Tab does what it does on any page.
function goRound(event) {
  if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey || stopped) return;
  event.preventDefault();
  const box = openBox();
  if (box) return box.querySelector('.buttons button').focus();
  const win = windowHolding(document.activeElement) ?? active;
  if (!win || win.cycle.length === 0) return;
  const cycle = win.cycle;
  const at = cycle.indexOf(document.activeElement);
  const step = event.shiftKey ? cycle.length - 1 : 1;
  const next = at < 0 ? (event.shiftKey ? cycle.length - 1 : 0) : (at + step) % cycle.length;
  cycle[next].focus({ preventScroll: true });
}

// F6 and Shift+F6 move the focus to the next or the previous shown window, to the
// control that had it there last: Tab never leaves a window, as on the desktop,
// where the system moves between windows.
document.addEventListener('keydown', (event) => {
  if (event.key !== 'F6' || event.altKey || event.ctrlKey || event.metaKey || openBox()) return;
  const shown = [...windows.values()].filter((win) => !win.frame.hidden);
  if (shown.length < 2) return;
  event.preventDefault();
  const at = shown.indexOf(windowHolding(document.activeElement) ?? active);
  focusBack(shown[(at + (event.shiftKey ? shown.length - 1 : 1)) % shown.length]);
});

// A press anywhere but on a box, a button or a list leaves the focus where it is,
// as a click on a label or the window's background does on the desktop.
document.addEventListener('mousedown', (event) => {
  if (!(event.target instanceof Element) || !event.target.closest('input, textarea, button, .list, .table')) event.preventDefault();
});

// ---- Faults and start-up -----------------------------------------------------

// Shows why the windows cannot start or have stopped (`why` names one of the texts
// in #failed), with a button that reloads the page unless that cannot help.
function showFailure(why) {
  stopped = true;
  const failed = document.getElementById('failed');
  for (const text of failed.querySelectorAll('[data-why]')) text.hidden = text.dataset.why !== why;
  const reload = document.getElementById('reload');
  reload.hidden = why === 'webassembly';
  failed.hidden = false;
  document.documentElement.dataset.failed = why;
  if (!reload.hidden) reload.focus();
}

// Stops the windows for good after a fault: a trap or an abort in the module, a
// page function that threw under a handler, an event that can never end. The
// windows stay in sight, greyed and inert, and say so; the console says what
// happened. A module in an unknown state must never handle another event.
function stop(what) {
  if (stopped) return;
  stopped = true;
  console.error(`DuanZu: the window stopped: ${what}`);
  for (const box of document.querySelectorAll('dialog')) box.close();
  for (const { frame } of windows.values()) {
    frame.inert = true;
    frame.classList.add('stopped');
    frame.removeAttribute('aria-busy');
  }
  showFailure('fault');
}

// A handler waits for its box to close. A box that left the page without closing
// (removed by something else) would keep it and every later event waiting forever:
// that is a fault, found with the next input, which then does nothing else.
function checkStalled(input) {
  if (!stopped && waitingBox && !(waitingBox.isConnected && waitingBox.open)) {
    stop('the box a handler waited for was removed without closing; its event can never end');
    if (input instanceof Event) input.preventDefault();
  }
  return stopped;
}
document.addEventListener('keydown', checkStalled, true);
document.addEventListener('pointerdown', checkStalled, true);

// Anything thrown and not caught on the page is a fault of the page.
window.addEventListener('error', (event) => stop(`uncaught: ${event.message}`));
window.addEventListener('unhandledrejection', (event) => stop(`unhandled: ${event.reason}`));

// Reloads the page; for files of two builds, first fetches each past the HTTP cache
// (without a service worker in charge it may hold an old copy that it takes for fresh).
document.getElementById('reload').addEventListener('click', async () => {
  if (document.documentElement.dataset.failed === 'files') {
    const files = ['./', 'index.html', 'page.js', 'page.css', 'duanzu.js', 'duanzu.wasm'];
    await Promise.allSettled(files.map((file) => fetch(file, { cache: 'reload' })));
  }
  location.reload();
});

// The build's name in the page's other files: index.html, and page.css (module
// scripts run once the style sheets have loaded). A style sheet without one (it did
// not load) is not counted: the page starts unstyled.
function pageBuilds() {
  const style = getComputedStyle(document.documentElement).getPropertyValue('--duanzu-build').trim();
  return { 'index.html': document.querySelector('meta[name="duanzu-build"]')?.content,
    ...(style ? { 'page.css': style.replace(/^"|"$/g, '') } : {}) };
}

// Files of more than one build: says so and gives up, or returns false.
function disagree(builds) {
  const strangers = Object.entries(builds).filter(([, build]) => build !== kBuild);
  if (strangers.length === 0) return false;
  const list = strangers.map(([file, build]) => `${file} ${build ?? 'without a build'}`).join(', ');
  console.error(`DuanZu: the page's files come from more than one build: page.js ${kBuild}, ${list}`);
  for (const { frame } of windows.values()) frame.hidden = true;
  showFailure('files');
  return true;
}

// The window without an owner: the one main builds and shows first.
const mainWindow = () => [...windows.values()].find((win) => !win.owner) ?? null;

// The module, with the DOM operations above as Module.ui; set once it has loaded.
const Module = {};

// Loads the module and lets its main build and show the window, once every file is
// known to come from this build. The page takes input from then on.
async function start() {
  let script;
  try {
    script = await import('./duanzu.js');
  } catch (error) {
    console.error(`DuanZu: the window could not start: duanzu.js: ${error}`);
    return showFailure('start');
  }
  if (disagree({ 'duanzu.js': script.build, ...pageBuilds() })) return;
  if (typeof WebAssembly !== 'object') return showFailure('webassembly');
  Module.ui = ui;
  try {
    await script.default(Module);
  } catch (error) {
    console.error(`DuanZu: the window could not start: ${error}`);
    return showFailure('start');
  }
  let module;
  try {
    module = Module.ccall('DuanZuBuild', 'string', [], []);
  } catch (error) {
    module = `unreadable (${error})`;
  }
  if (disagree({ 'duanzu.wasm': module }) || stopped) return;
  // main has returned: the window is shown with the focus in it, or main stopped
  // on the way (the runtime hides a throw out of main).
  const main = mainWindow();
  if (!main || main.frame.hidden || !main.cycle.includes(document.activeElement)) {
    console.error('DuanZu: the window could not start: main did not show it with the focus in it');
    for (const { frame } of windows.values()) frame.hidden = true;
    return showFailure('start');
  }
  // From now on an abort (std::abort, std::terminate) stops the windows; before, it
  // fails the start.
  Module.onAbort = (what) => stop(`abort: ${what}`);
  performance.mark('duanzu-ready');
  document.documentElement.dataset.build = kBuild;
  document.documentElement.dataset.ready = '';
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('DuanZu: no offline copy: ' + error));
  }
}

start();
