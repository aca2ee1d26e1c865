// The page's side of the browser adapter (adapters/web/web_ui.cpp): makes the DOM
// elements the C++ window asks for, reports their events back one at a time and
// shows the modal boxes. Every control, caption, place, focus order and word comes
// from the C++ side, which takes them from the control table.
import createDuanZu from './duanzu.js';

const desk = document.getElementById('desk');
const controls = [];  // the element of each control, by the number the C++ side gives it
const raises = [];    // the event code each control reports
const seen = [];      // a box's text as last reported or set: one report per change
let cycle = [];       // the controls that take the focus, in focus order
let frame = null;     // the window: caption bar and client area
let client = null;
let windowUi = 0;    // the C++ WebUi, handed back with every event
let pending = 0;      // events reported and not yet handled to their end

// Asyncify keeps one suspended C++ stack. A handler that waits in a modal box is
// suspended; a second call into the module then would take over that stack. So
// every event waits in this queue until the one before has run to its end.
let queue = Promise.resolve();

function report(control) {
  if (++pending === 1) frame.setAttribute('aria-busy', 'true');
  queue = queue
    .then(() => Module.ccall('DispatchEvent', null, ['number', 'number', 'number'],
      [windowUi, control, raises[control]], { async: true }))
    .catch((error) => console.error('DuanZu: ' + error))
    .finally(() => { if (--pending === 0) frame.removeAttribute('aria-busy'); });
}

// A box reports each change of its text once: typed, deleted, cut, pasted, or
// committed by an input method (not every step of a composition).
function changed(control) {
  const value = controls[control].value;
  if (value === seen[control]) return;
  seen[control] = value;
  report(control);
}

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

function openBox() { return document.querySelector('dialog[open]'); }

// Narrower than the window, the page shows the whole window scaled to its width.
function fitToWidth() {
  frame.style.zoom = '';
  const style = getComputedStyle(desk);
  const room = desk.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const scale = Math.min(1, room / frame.offsetWidth);
  if (scale < 1) frame.style.zoom = String(scale);
}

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
    // The control that had the focus takes it back, as when a desktop box closes.
    if (owner && owner.isConnected) owner.focus({ preventScroll: true });
    closed();
  });
  document.body.append(box);
  box.showModal();
  ok.focus();
}

// The DOM operations the C++ side calls (EM_JS in web_ui.cpp).
const ui = {
  createWindow(owner, name, caption, width, height) {
    windowUi = owner;
    document.title = caption;
    frame = element('div', 'window');
    frame.id = name;
    frame.hidden = true;
    frame.setAttribute('role', 'group');
    frame.setAttribute('aria-labelledby', name + '-caption');
    client = element('div', 'client');
    client.style.width = width + 'px';
    client.style.height = height + 'px';
    frame.append(captionBar(caption, name + '-caption'), client);
    desk.append(frame);
  },

  createControl(control, tag, name, caption, left, top, width, height, focusOrder, raised) {
    const made = element(tag, tag === 'div' ? 'label' : '');
    made.id = name;
    made.style.left = left + 'px';
    made.style.top = top + 'px';
    if (width > 0) {
      made.style.width = width + 'px';
      made.style.height = height + 'px';
    }
    if (tag === 'input') {
      made.type = 'text';
      made.value = caption;
      made.autocomplete = 'off';
      made.spellcheck = false;
      made.setAttribute('autocapitalize', 'off');
      made.setAttribute('autocorrect', 'off');
      seen[control] = caption;
      made.addEventListener('input', (event) => { if (!event.isComposing) changed(control); });
      made.addEventListener('compositionend', () => changed(control));
    } else {
      made.textContent = caption;
    }
    if (tag === 'button') {
      made.type = 'button';
      // A click by mouse or touch gives the button the focus first, as on the
      // desktop (some browsers leave the focus where it was).
      made.addEventListener('click', () => {
        if (document.activeElement !== made) made.focus({ preventScroll: true });
        report(control);
      });
      // No button is the default button: Enter presses none, not even a focused one.
      made.addEventListener('keydown', (event) => { if (event.key === 'Enter') event.preventDefault(); });
    }
    if (focusOrder > 0) {
      made.tabIndex = focusOrder;
      cycle[focusOrder - 1] = made;
    }
    controls[control] = made;
    raises[control] = raised;
    client.append(made);
  },

  // A name where the caption does not say it, a description of what the control
  // does, and a polite live region for a box whose new text a screen reader speaks.
  describeControl(control, name, description, live) {
    const made = controls[control];
    if (name) made.setAttribute('aria-label', name);
    if (description) made.setAttribute('aria-description', description);
    if (live) made.setAttribute('aria-live', 'polite');
  },

  showWindow() {
    cycle = cycle.filter(Boolean);
    frame.hidden = false;
    fitToWidth();
    window.addEventListener('resize', fitToWidth);
  },

  text(control) { return controls[control].value; },

  // The DOM reports no change a script makes; the C++ side delivers it itself.
  setText(control, text) {
    controls[control].value = text;
    seen[control] = controls[control].value;
  },

  focus(control) {
    controls[control].focus({ preventScroll: true });
    return document.activeElement === controls[control];
  },

  // A modal box: the rest of the page is inert until it closes, by its button or
  // by Esc. The promise resolves once it has closed and never rejects: a rejection
  // would leave the suspended C++ handler waiting for good.
  showBox(text, title, button, warning) {
    return new Promise((resolve) => {
      try {
        openModal(text, title, button, warning, resolve);
      } catch (error) {
        console.error('DuanZu: the box could not open: ' + error);
        resolve();
      }
    });
  },
};

// Tab and Shift+Tab go round the focus order, past the last control to the first
// and back; in an open box they stay on its one button.
document.addEventListener('keydown', (event) => {
  if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  const box = openBox();
  if (box) return box.querySelector('.buttons button').focus();
  const at = cycle.indexOf(document.activeElement);
  const step = event.shiftKey ? cycle.length - 1 : 1;
  const next = at < 0 ? (event.shiftKey ? cycle.length - 1 : 0) : (at + step) % cycle.length;
  cycle[next].focus({ preventScroll: true });
});

// A press anywhere but on a box or a button leaves the focus where it is, as a
// click on a label or the window's background does on the desktop.
document.addEventListener('mousedown', (event) => {
  if (!(event.target instanceof Element) || !event.target.closest('input, button')) event.preventDefault();
});

const Module = { ui };
createDuanZu(Module).then(() => {
  performance.mark('duanzu-ready');
  document.documentElement.dataset.ready = '';
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('DuanZu: no offline copy: ' + error));
  }
}, (error) => {
  console.error('DuanZu: the window could not start: ' + error);
  document.getElementById('failed').hidden = false;
});
