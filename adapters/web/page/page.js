// The page's side of the browser adapter (adapters/web/web_ui.cpp): makes the DOM
// elements the C++ window asks for, reports their events back one at a time and
// shows the modal boxes. Every control, caption, place, focus order and word of the
// window comes from the C++ side, which takes them from the control table; the
// page's own words (a window that cannot start or has stopped) are in index.html.

// The build these files belong to (cmake/page_build.cmake). index.html, page.css,
// duanzu.js and duanzu.wasm name theirs too; the window starts only when all agree.
const kBuild = '@DUANZU_BUILD@';

const desk = document.getElementById('desk');
const controls = [];  // the element of each control, by the number the C++ side gives it
const raises = [];    // the event code each control reports
const seen = [];      // a box's text as last reported or set: one report per change
const spoken = new Set();  // the controls whose new text a screen reader speaks
let cycle = [];       // the controls that take the focus, in focus order
let frame = null;     // the window: caption bar and client area
let client = null;
let windowUi = 0;    // the C++ WebUi, handed back with every event
let pending = 0;      // events reported and not yet handled to their end
let waitingBox = null;  // the box a suspended handler waits for
let stopped = false;  // a fault has stopped the window for good

// Asyncify keeps one suspended C++ stack. A handler that waits in a modal box is
// suspended; a second call into the module then would take over that stack. So
// every event waits in this queue until the one before has run to its end.
let queue = Promise.resolve();

// The module, with the DOM operations below as Module.ui; set once it has loaded.
const Module = {};

function report(control) {
  if (stopped || checkStalled()) return;
  if (++pending === 1) frame.setAttribute('aria-busy', 'true');
  queue = queue
    .then(() => Module.ccall('DispatchEvent', null, ['number', 'number', 'number'],
      [windowUi, control, raises[control]], { async: true }))
    .catch((error) => stop(`an event ended in a fault: ${error}`))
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

// A touch screen lays the window out for fingers (page.css); only a mouse's window
// keeps its pixel places.
const touch = matchMedia('(pointer: coarse)');

// Narrower than the window, the page shows the whole window scaled to its width.
// The layout for fingers fits any width by itself and is never scaled down.
function fitToWidth() {
  frame.style.zoom = '';
  if (touch.matches) return;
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
    if (stopped) return;  // a stopped window resumes no handler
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
  // does, and whether a screen reader speaks a new text of it (see speak).
  describeControl(control, name, description, live) {
    const made = controls[control];
    if (name) made.setAttribute('aria-label', name);
    if (description) made.setAttribute('aria-description', description);
    if (live) spoken.add(control);
  },

  // A box for digits: a touch screen brings up its numeric keypad.
  useKeypad(control) { controls[control].inputMode = 'numeric'; },

  showWindow() {
    cycle = cycle.filter(Boolean);
    frame.hidden = false;
    fitToWidth();
    window.addEventListener('resize', fitToWidth);
    touch.addEventListener('change', fitToWidth);
    document.addEventListener('keydown', goRound);
  },

  text(control) { return controls[control].value; },

  // The DOM reports no change a script makes; the C++ side delivers it itself.
  setText(control, text) {
    controls[control].value = text;
    seen[control] = controls[control].value;
    if (spoken.has(control)) speak(text);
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
};

// A screen reader reads a text box's value when it comes to the box, but does not
// announce it when a script changes it, whatever the box's aria-live says: the new
// text also goes into the live region #spoken, whose changes it announces.
function speak(text) {
  document.getElementById('spoken').textContent = text;
}

// Tab and Shift+Tab go round the focus order, past the last control to the first
// and back; in an open box they stay on its one button. Only a window that takes
// input has a focus order; on a stopped one Tab does what it does on any page.
function goRound(event) {
  if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey || stopped) return;
  event.preventDefault();
  const box = openBox();
  if (box) return box.querySelector('.buttons button').focus();
  const at = cycle.indexOf(document.activeElement);
  const step = event.shiftKey ? cycle.length - 1 : 1;
  const next = at < 0 ? (event.shiftKey ? cycle.length - 1 : 0) : (at + step) % cycle.length;
  cycle[next].focus({ preventScroll: true });
}

// A press anywhere but on a box or a button leaves the focus where it is, as a
// click on a label or the window's background does on the desktop.
document.addEventListener('mousedown', (event) => {
  if (!(event.target instanceof Element) || !event.target.closest('input, button')) event.preventDefault();
});

// Shows why the window cannot start or has stopped (`why` names one of the texts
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

// Stops the window for good after a fault: a trap or an abort in the module, a page
// function that threw under a handler, an event that can never end. The window stays
// in sight, greyed and inert, and says so; the console says what happened. A module
// in an unknown state must never handle another event.
function stop(what) {
  if (stopped) return;
  stopped = true;
  console.error(`DuanZu: the window stopped: ${what}`);
  for (const box of document.querySelectorAll('dialog')) box.close();
  if (frame) {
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
  if (frame) frame.hidden = true;
  showFailure('files');
  return true;
}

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
  if (!frame || frame.hidden || !cycle.includes(document.activeElement)) {
    console.error('DuanZu: the window could not start: main did not show it with the focus in it');
    if (frame) frame.hidden = true;
    return showFailure('start');
  }
  // From now on an abort (std::abort, std::terminate) stops the window; before, it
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
