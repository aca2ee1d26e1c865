// The page's lists and tables: each draws only the rows in view, however many items
// it holds, and reads its rows out of one text as they come into view.
import { element, touch } from './windows.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

// ---- Rows in view -----------------------------------------------------------

// A list's or a table's items stay one text, one a line, as the C++ side hands them
// over; `state` holds it with the starts of the lines found so far, its scroll
// position `top`, and the `pool` of rows drawn, each of them an item in view.

// Item `index`: its line, the starts of the lines found as far as needed.
function itemAt(state, index) {
  const { starts, text } = state;
  while (starts.length <= index + 1) {
    const end = text.indexOf('\n', starts[starts.length - 1]);
    starts.push(end < 0 ? text.length + 1 : end + 1);
  }
  return text.slice(starts[index], starts[index + 1] - 1);
}

// Draws the items in view, rows `height` pixels tall: `make(state)` adds a row to
// the pool when it has too few, `draw(drawn, index)` brings a row shown up to item
// `index`, and the rows left over hide. Returns the first item in view and how many
// rows show.
function drawInView(state, height, make, draw) {
  const { count, pool } = state;
  const first = Math.max(0, Math.min(Math.floor(state.top / height), count - 1));
  const shown = Math.max(0, Math.min(state.visible, count - first));
  while (pool.length < shown) pool.push(make(state));
  for (let i = 0; i < pool.length; i++) {
    const drawn = pool[i];
    const hide = i >= shown;
    if (drawn.row.hidden !== hide) drawn.row.hidden = hide;
    if (!hide) draw(drawn, first + i);
  }
  return { first, shown };
}

// How the rows of `box`, `made` pixels high as its table lays it out, fit into it:
// each `state.height` pixels tall (`rowHeight()`: taller under a finger), `view`
// pixels of them in sight below the header (a table's, as tall as a row), and as
// many rows as may show at once. The layout for fingers sizes the box itself: it is
// followed as it changes, and its rows are drawn again by `redraw(box)`.
function fitRows(box, state, made, rowHeight, header, redraw) {
  const fit = () => {
    state.height = rowHeight();
    const inside = (box.clientHeight > 0 ? box.clientHeight : made - 2) - (header ? state.height : 0);
    state.view = Math.max(state.height, inside);
    state.visible = Math.ceil(state.view / state.height) + 1;
  };
  fit();
  const refit = () => {
    const before = [state.height, state.visible];
    fit();
    if (state.height !== before[0] || state.visible !== before[1]) redraw(box);
  };
  new ResizeObserver(() => { if (box.clientHeight > 0) refit(); }).observe(box);
  touch.addEventListener('change', refit);
}

// Gives `state` the `count` items of `text`, scrolled to the first; `box` scrolls.
function takeItems(box, state, text, count) {
  state.text = text;
  state.count = count;
  state.starts = [0];
  // Setting the scroll position lays the page out, so it is set only when it moved.
  if (state.top !== 0) {
    state.top = 0;
    box.scrollTop = 0;
  }
}

// The rows a key moves by, `page` for Page Up and Down, or undefined for a key that
// moves nothing; the page does nothing else with a key that moves. A blank presses
// nothing here, and scrolls nothing either.
function rowsByKey(event, page) {
  if (event.altKey || event.ctrlKey || event.metaKey) return undefined;
  if (event.key === ' ') return void event.preventDefault();
  const step = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page, Home: -Infinity, End: Infinity }[event.key];
  if (step !== undefined) event.preventDefault();
  return step;
}

// ---- Lists ------------------------------------------------------------------

// A list is a listbox: each row an option that says its place among all the items.
// The arrow keys, Page Up and Down, Home and End move the active row, which a screen
// reader follows. A row finds its line when it is drawn, and a row drawn again
// touches only what changed.
const listRowHeight = () => (touch.matches ? 28 : 16);  // CSS pixels; page.css gives .list .row the same
const lists = new WeakMap();  // each list element's items and rows

export function makeList(win, control, caption, width, height) {
  const list = element('div', 'list');
  list.setAttribute('role', 'listbox');
  const rows = element('div', 'rows');
  list.append(rows);
  const state = { text: '', count: 0, starts: [0], active: -1, top: 0, rows, pool: [] };
  lists.set(list, state);
  fitRows(list, state, height, listRowHeight, false, () => {
    // Rows of another height stand elsewhere: each is placed afresh.
    state.rows.style.height = `${state.count * state.height}px`;
    for (const drawn of state.pool) drawn.index = -1;
    renderRows(list);
  });
  list.addEventListener('scroll', () => followScroll(list), { passive: true });
  list.addEventListener('keydown', (event) => moveByKey(list, event));
  list.addEventListener('focus', () => {
    const state = lists.get(list);
    if (state.active < 0 && state.count > 0) {
      setActiveRow(list, Math.min(Math.ceil(state.top / state.height), state.count - 1));
    }
  });
  rows.addEventListener('click', (event) => {
    const row = event.target instanceof Element ? event.target.closest('.row') : null;
    if (row) setActiveRow(list, Number(row.getAttribute('aria-posinset')) - 1);
  });
  return list;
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
  const { count, height } = state;
  drawInView(state, height, makeRow, (drawn, index) => {
    if (drawn.index !== index) {
      drawn.index = index;
      drawn.row.id = `${list.id}-${index}`;
      drawn.row.style.top = `${index * height}px`;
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
  });
}

// The list shows `count` items from now on, `text` holding them one a line, scrolled
// to the first.
function setItems(list, text, count) {
  const state = lists.get(list);
  state.active = -1;
  list.removeAttribute('aria-activedescendant');
  state.rows.style.height = `${count * state.height}px`;
  takeItems(list, state, text, count);
  renderRows(list);
}

// Makes row `index` the active one and scrolls it into view.
function setActiveRow(list, index) {
  const state = lists.get(list);
  if (index < 0 || index >= state.count) return;
  state.active = index;
  const top = index * state.height;
  let scroll = state.top;
  if (top < scroll) scroll = top;
  else if (top + state.height > scroll + state.view) scroll = top + state.height - state.view;
  if (scroll !== state.top) {
    state.top = scroll;
    list.scrollTop = scroll;
  }
  renderRows(list);
  list.setAttribute('aria-activedescendant', `${list.id}-${index}`);
}

function moveByKey(list, event) {
  const state = lists.get(list);
  const step = rowsByKey(event, Math.max(1, Math.floor(state.view / state.height) - 1));
  if (step === undefined || state.count === 0) return;
  setActiveRow(list, Math.max(0, Math.min(state.count - 1, state.active + step)));
}

// ---- Tables -----------------------------------------------------------------

// A table is a <table> in a scrolling box, its header fixed at the top, a spacer row
// standing for the rows above and one for those below. It says its row count and
// each drawn row its index among them all, so a screen reader reads it as the whole
// table. Each item is a row, its cells separated by tabs.
// CSS pixels, each row and the header; page.css gives the same.
const tableRowHeight = () => (touch.matches ? 28 : 18);
const tables = new WeakMap();  // each table box's items and rows

export function makeTable(win, control, caption, width, height) {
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
  const state = { table, columns: columns.length, text: '', count: 0, starts: [0], top: 0, body, above, below,
    pool: [] };
  tables.set(box, state);
  fitRows(box, state, height, tableRowHeight, true, renderTable);
  box.addEventListener('scroll', () => followScroll(box), { passive: true });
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
  const { first, shown } = drawInView(state, state.height, makeTableRow, (drawn, index) => {
    if (drawn.index !== index) {
      drawn.index = index;
      drawn.row.setAttribute('aria-rowindex', String(index + 2));  // the header is row 1
    }
    const line = itemAt(state, index);
    if (drawn.line === line) return;
    drawn.line = line;
    const cells = line.split('\t');
    for (let c = 0; c < drawn.cells.length; c++) {
      const text = cells[c] ?? '';
      if (drawn.cells[c].data !== text) drawn.cells[c].data = text;
    }
  });
  state.above.hidden = first === 0;
  state.above.firstChild.style.height = `${first * state.height}px`;
  const after = Math.max(0, state.count - first - shown);
  state.below.hidden = after === 0;
  state.below.firstChild.style.height = `${after * state.height}px`;
}

function setTableRows(box, text, count) {
  const state = tables.get(box);
  state.table.setAttribute('aria-rowcount', String(count + 1));
  for (const drawn of state.pool) drawn.line = null;
  takeItems(box, state, text, count);
  renderTable(box);
}

// The arrow keys move a row, Page Up and Down a view, Home and End to either end.
function scrollByKey(box, event) {
  const state = tables.get(box);
  const step = rowsByKey(event, Math.max(1, Math.floor(state.view / state.height) - 1));
  if (step === undefined) return;
  const most = box.scrollHeight - box.clientHeight;
  box.scrollTop = Math.max(0, Math.min(most, box.scrollTop + step * state.height));
}

// ---- Either ------------------------------------------------------------------

// The element a control's name and description belong to: a table's <table>.
export const named = (made) => tables.get(made)?.table ?? made;

// A list or table shows `count` items from now on, `text` holding them one a line.
export function showItems(made, text, count) {
  if (tables.has(made)) setTableRows(made, text, count);
  else setItems(made, text, count);
}

// A list's or a table's rows follow its scroll position, which it may also have
// lost while hidden with its window; any other control is left alone.
export function followScroll(made) {
  const state = lists.get(made) ?? tables.get(made);
  if (!state) return;
  state.top = made.scrollTop;
  if (lists.has(made)) renderRows(made);
  else renderTable(made);
}
