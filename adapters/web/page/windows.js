// The page's windows and the order of their events: each window by its C++ WebUi,
// the window with the focus, the elements every window is made of, its width on a
// narrow screen, and the queue that hands the module one event at a time.
import { Module, stop, stopped } from './page.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

export const desk = document.getElementById('desk');

// ---- Windows ----------------------------------------------------------------

// Each window of the page by its C++ WebUi, the number that comes back with its
// events: its frame, client area, controls, what each reports, and its focus cycle.
export const windows = new Map();
export let active = null;  // the window that has the focus, or had it last

export function activate(win) { active = win; }

export function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

export function captionBar(title, id) {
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
export function windowHolding(node) {
  if (!(node instanceof Node)) return null;
  for (const win of windows.values()) {
    if (win.frame.contains(node)) return win;
  }
  return null;
}

// The window without an owner: the one main builds and shows first.
export const mainWindow = () => [...windows.values()].find((win) => !win.owner) ?? null;

// The control of `win` that had the focus last, or the first of its focus cycle.
export function focusBack(win) {
  const target = win.lastFocus ?? win.cycle[0];
  if (target) target.focus({ preventScroll: true });
}

// Hides an owned window and gives the focus back to its owner's control that had it.
export function closeWindow(win) {
  if (win.frame.hidden) return;
  win.frame.hidden = true;
  if (win.owner) {
    active = win.owner;
    focusBack(win.owner);
  }
}

// A touch screen lays every window out for fingers (page.css); under a mouse every
// window keeps its pixel places.
export const touch = matchMedia('(pointer: coarse)');

// Narrower than a window, the page shows that whole window scaled to its width.
// The layouts for fingers fit any width by themselves and are never scaled down.
export function fitToWidth() {
  const style = getComputedStyle(desk);
  const room = desk.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  for (const { frame } of windows.values()) {
    frame.style.zoom = '';
    if (frame.hidden || touch.matches) continue;
    const scale = Math.min(1, room / frame.offsetWidth);
    if (scale < 1) frame.style.zoom = String(scale);
  }
}

// ---- Events -----------------------------------------------------------------

// Asyncify keeps one suspended C++ stack. A handler that waits in a modal box or
// for the clipboard is suspended; a second call into the module then would take
// over that stack. So every event waits in this queue until the one before has run
// to its end, and so do the page's own steps that must come in their turn.
let queue = Promise.resolve();

export function enqueue(step) {
  queue = queue.then(step).catch((error) => console.error('DuanZu: ' + error));
}

// Hands the module, in the queue's turn, the call `name` with the window and
// `args` (numbers, or a function that gives them in that turn), after `before` (a
// step of the page, such as reading a dropped file; it may end the step by
// returning false) and followed by `after`. The window is busy until it has run. A
// call that ends in a fault stops the windows (see stop).
export function deliver(win, name, args, { before, after } = {}) {
  if (stopped || checkStalled()) return;
  if (++win.pending === 1) win.frame.setAttribute('aria-busy', 'true');
  enqueue(async () => {
    try {
      if (before && (await before()) === false) return;
      const given = typeof args === 'function' ? args() : args;
      await Module.ccall(name, null, ['number', ...given.map(() => 'number')], [win.ui, ...given], { async: true });
    } catch (error) {
      stop(`an event ended in a fault: ${error}`);
    } finally {
      after?.();
      if (--win.pending === 0) win.frame.removeAttribute('aria-busy');
    }
  });
}

// An event of the control `control`, the one its row raises (see deliver for
// `steps`).
export function report(win, control, steps) {
  deliver(win, 'DispatchEvent', [control, win.raises[control]], steps);
}

// Another tab changed the kept files: every window hears it, in its turn.
export function reportKeptFilesChanged() {
  for (const win of windows.values()) deliver(win, 'DispatchKeptFilesChanged', []);
}

// A box reports each change of its text once: typed, deleted, cut, pasted, or
// committed by an input method (not every step of a composition).
export function changed(win, control) {
  const value = win.controls[control].value;
  if (value === win.seen[control]) return;
  win.seen[control] = value;
  report(win, control);
}

let waitingBox = null;  // the box a suspended handler waits for

// A handler waits in `box` until it closes; null once it has.
export function waitFor(box) { waitingBox = box; }

// A handler waits for its box to close. A box that left the page without closing
// (removed by something else) would keep it and every later event waiting forever:
// that is a fault, found with the next input, which then does nothing else.
export function checkStalled(input) {
  if (!stopped && waitingBox && !(waitingBox.isConnected && waitingBox.open)) {
    stop('the box a handler waited for was removed without closing; its event can never end');
    if (input instanceof Event) input.preventDefault();
  }
  return stopped;
}
