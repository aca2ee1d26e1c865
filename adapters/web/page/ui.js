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
import { closeBox, makeMenuItem, makers, wirers } from './controls.js';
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

// The window has the focus while one of its elements has it; each window remembers the
// control of its focus cycle that had it last.
function followFocus(win, frame) {
  frame.addEventListener('focusin', (event) => {
    activate(win);
    if (win.cycle.includes(event.target)) win.lastFocus = event.target;
  });
}

// ---- The window index.html shows before the module runs --------------------------

// A mismatch between the window in index.html and the one its table describes, found
// when it was taken over; page.js fails the start with it.
let mismatch = '';
export const adoptionFault = () => mismatch;

// The places page.css gives by selector ("#Form_Dz #Text1"): the window in index.html
// takes them from there, the policy allowing no style attribute.
function placeRules() {
  const rules = new Map();
  for (const sheet of document.styleSheets) {
    for (const rule of sheet.cssRules) {
      if (rule instanceof CSSStyleRule) rules.set(rule.selectorText, rule.style);
    }
  }
  return rules;
}

// Where the element `shown` of index.html differs from `made`, built from the table
// as any window is: its tag, each attribute (its place, as page.css gives it, for
// style; `autofocus`, which only index.html needs, and the page's own data-
// attributes aside), its text and its children in order; '' where they agree.
function difference(made, shown, frameId, rules, within = '') {
  const where = made.nodeType === Node.ELEMENT_NODE
    ? `<${made.localName}${made.id ? '#' + made.id : made.className ? '.' + made.className : ''}>`
    : `the text of ${within}`;
  if (!shown) return `${where} is missing`;
  if (made.nodeType !== shown.nodeType || made.nodeName !== shown.nodeName) {
    return `${where} is ${shown.nodeName.toLowerCase()} there`;
  }
  if (made.nodeType !== Node.ELEMENT_NODE) {
    return made.nodeValue === shown.nodeValue ? '' : `${where} reads "${shown.nodeValue}", not "${made.nodeValue}"`;
  }
  for (const { name, value } of made.attributes) {
    if (name !== 'style' && shown.getAttribute(name) !== value) {
      return `${where} has ${name}="${shown.getAttribute(name)}", not "${value}"`;
    }
  }
  for (const { name } of shown.attributes) {
    if (name !== 'autofocus' && !name.startsWith('data-') && !made.hasAttribute(name)) return `${where} has ${name}, which its table does not give`;
  }
  if (shown.hasAttribute('style')) return `${where} has a style attribute`;
  const selector = made.classList.contains('client') ? `#${frameId} > .client` : `#${frameId} #${made.id}`;
  const place = made.style.length > 0 || made.id ? rules.get(selector) : undefined;
  if (made.style.length > 0 || place) {
    const given = [...made.style].map((property) => `${property}: ${made.style.getPropertyValue(property)}`).join('; ');
    const found = place ? [...place].map((property) => `${property}: ${place.getPropertyValue(property)}`).join('; ') : '';
    if (given !== found) return `${where} is placed "${found}" in page.css, not "${given}"`;
  }
  const children = [...made.childNodes];
  const others = [...shown.childNodes];
  for (let i = 0; i < Math.max(children.length, others.length); i++) {
    if (!children[i]) return `${where} holds more than its table gives: ${others[i].nodeName.toLowerCase()}`;
    const found = difference(children[i], others[i], frameId, rules, where);
    if (found) return found;
  }
  return '';
}

// Takes the window of index.html over in place of the one just built from the table,
// when they agree: its elements get the listeners, and the boxes the texts, of those
// built; the focus and what is on the screen stay. Returns false, with the
// difference kept for page.js, when they do not.
function adopt(win) {
  const shown = win.shown;
  win.shown = null;
  const found = difference(win.frame, shown, win.frame.id, placeRules());
  if (found) {
    mismatch = `the window in index.html differs from its table: ${found}`;
    return false;
  }
  const taken = new Map();
  win.controls.forEach((made, control) => {
    const element = shown.querySelector(`#${CSS.escape(made.id)}`);
    if (made instanceof HTMLInputElement) element.value = made.value;
    taken.set(made, element);
    win.controls[control] = element;
  });
  win.controls.forEach((element, control) => wirers[win.kinds[control]](win, control, element));
  win.cycle = win.cycle.map((made) => taken.get(made));
  win.frame = shown;
  win.client = shown.querySelector(':scope > .client');
  win.menu = shown.querySelector(':scope > .menu');
  followFocus(win, shown);
  return true;
}

export const ui = {
  createWindow(id, owner, name, caption, width, height) {
    const win = { ui: id, owner: windows.get(owner) ?? null, controls: [], raises: [], takes: [], seen: [], cycle: [],
      lastFocus: null, pending: 0, menu: null, spoken: new Set(), kinds: [], shown: null };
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
    // The window with the focus is the one Tab goes round in.
    followFocus(win, win.frame);
    windows.set(id, win);
    // The first window is in index.html already: this one, built aside, is compared
    // with it and gives it its listeners once built whole (showWindow).
    const shown = win.owner ? null : document.getElementById(name);
    if (shown?.parentElement === desk && shown.classList.contains('window')) win.shown = shown;
    else desk.append(win.frame);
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
    win.kinds[control] = kind;
    win.raises[control] = raised;
    win.client.append(made);
  },

  createMenuItem(id, control, name, text, key, raised) {
    const win = windows.get(id);
    const item = makeMenuItem(win, control, text, key);
    item.id = name;
    win.controls[control] = item;
    win.kinds[control] = 'menuitem';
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
    if (win.shown && !adopt(win)) return;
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

  // The window notes that the module has put the focus in it: index.html may have
  // put it there already (page.js checks the module's word).
  focus(id, control) {
    const win = windows.get(id);
    const made = win.controls[control];
    made.focus({ preventScroll: true });
    if (document.activeElement === made) win.focused = true;
    return win.focused === true && document.activeElement === made;
  },

  // A fault the C++ side found in the page's events.
  fault(what) { stop(what); },

  // The drawing port's calls on the chart being painted (charts.js).
  draw,

  ...boxOps,
  ...fileOps,
  ...keptOps,
};
