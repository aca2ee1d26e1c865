// The page's keyboard and mouse across its windows: Tab round a window's focus
// cycle, F6 from window to window, the menu entries' keys, and a press that leaves
// the focus where it is.
import { stopped } from './page.js';
import { active, checkStalled, focusBack, report, windowHolding, windows } from './windows.js';
import { openBox } from './boxes.js';
import { keyMatches, menuKeys } from './controls.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

// A menu entry's key chooses it from anywhere in the page while no box is open.
document.addEventListener('keydown', (event) => {
  if (event.key === 'Tab' || openBox()) return;
  const entry = menuKeys.find(({ win, key }) => !win.frame.hidden && keyMatches(key, event));
  if (!entry) return;
  event.preventDefault();
  report(entry.win, entry.control);
});

// Tab and Shift+Tab go round the focus cycle of the window that has the focus,
// past the last control to the first and back; in an open box they go round its
// buttons. Installed with the first window shown (ui.js): only a window that takes
// input has a focus cycle; on a stopped one Tab does what it does on any page.
export function goRound(event) {
  if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey || stopped) return;
  event.preventDefault();
  const box = openBox();
  const win = windowHolding(document.activeElement) ?? active;
  const cycle = box ? [...box.querySelectorAll('.buttons button')] : win?.cycle;
  if (!cycle || cycle.length === 0) return;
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

// A press anywhere but on a box, a button, a list or a chart leaves the focus where
// it is, as a click on a label or the window's background does on the desktop.
document.addEventListener('mousedown', (event) => {
  if (!(event.target instanceof Element) || !event.target.closest('input, textarea, button, .list, .table, .chart')) {
    event.preventDefault();
  }
});

// Any key or press first finds a handler that waits for a box gone without closing.
document.addEventListener('keydown', checkStalled, true);
document.addEventListener('pointerdown', checkStalled, true);
