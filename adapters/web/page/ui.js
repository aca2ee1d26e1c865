// The operations the C++ side calls (EM_JS in web_ui.cpp), which page.js hands the
// module as Module.ui: windows and their controls made, shown, read and written, the
// charts' pictures of charts.js, the boxes, questions and clipboard of boxes.js, the
// file dialog, dropped files and downloads of files.js, and the kept files of
// kept.js.
import { stop } from './page.js';
import { active, activate, desk, element, captionBar, fitToWidth, touch, windows } from './windows.js';
import { followScroll, named, showItems } from './lists.js';
import { boxOps } from './boxes.js';
import { fileOps, utf8 } from './files.js';
import { closeBox, makeMenuItem, makers } from './controls.js';
import { goRound } from './keys.js';
import { keptOps } from './kept.js';
import { draw, requestPaint } from './charts.js';

// The build this file belongs to (cmake/page_build.cmake), which page.js checks.
export const build = '@DUANZU_BUILD@';

let fitting = false;  // whether the page follows its width yet

// A screen reader reads an <input>'s text, not announces it when a script changes
// it, whatever its aria-live says: the new text of a live box goes into the live
// region #spoken too, which it announces.
function speak(text) {
  document.getElementById('spoken').textContent = text;
}

export const ui = {
  createWindow(id, owner, name, caption, width, height) {
    const win = { ui: id, owner: windows.get(owner) ?? null, controls: [], raises: [], takes: [], seen: [], cycle: [],
      lastFocus: null, pending: 0, menu: null, spoken: new Set() };
    if (!win.owner) document.title = caption;
    win.frame = element('div', 'window');
    win.frame.id = name;
    // A window another owns is laid out for fingers on a touch screen (page.css).
    if (win.owner) win.frame.classList.add('owned');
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
      activate(win);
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
    if (active === win) activate(win.owner);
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

  // A text area that takes the files dropped on it, read when they have at most
  // `maxBytes` (controls.js).
  takeFiles(id, control, maxBytes) { windows.get(id).takes[control] = maxBytes; },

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
    activate(win);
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
    // A list hidden with its window may have lost its scroll position: its rows follow
    // it; a chart is painted afresh, as it was not while hidden.
    for (const control of win.controls) {
      followScroll(control);
      if (control instanceof HTMLCanvasElement) requestPaint(control);
    }
  },

  // A chart's text is what a screen reader reads of it, its description.
  text(id, control) {
    const made = windows.get(id).controls[control];
    if (made instanceof HTMLCanvasElement) return made.getAttribute('aria-description') ?? '';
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
      win.seen[control] = made.value;
    } else if (made instanceof HTMLCanvasElement) {
      made.setAttribute('aria-description', text);
    } else if (made.textContent !== text) {
      made.textContent = text;
    }
    if (win.spoken.has(control)) speak(text);
  },

  // `bytes` lie in the module's memory, which the next call into it may move.
  setItems(id, control, bytes, count) {
    showItems(windows.get(id).controls[control], utf8.decode(bytes), count);
  },

  // The chart is painted afresh in the page's next frame.
  redraw(id, control) { requestPaint(windows.get(id).controls[control]); },

  focus(id, control) {
    const made = windows.get(id).controls[control];
    made.focus({ preventScroll: true });
    return document.activeElement === made;
  },

  // A fault the C++ side found in the page's events.
  fault(what) { stop(what); },

  // The drawing port's calls on the chart being painted (charts.js).
  draw,

  ...boxOps,
  ...fileOps,
  ...keptOps,
};
