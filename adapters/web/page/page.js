// The page's start-up and its last word: keeps what the user does in the window that
// index.html shows until the module takes it over, loads the page's scripts and the
// module, starts the windows once every file is known to come from one build, and
// shows why they cannot start or have stopped. The page's side of the browser adapter
// (adapters/web/web_ui.cpp) lies in the scripts it loads: ui.js holds what the C++
// side calls. Every window, control, caption, place, focus order, key and word comes
// from the C++ side, which takes them from the control tables; the page's own words
// (a window that cannot start or has stopped) are in index.html.

// The build these files belong to (cmake/page_build.cmake). index.html, page.css,
// the other scripts, duanzu.js and duanzu.wasm name theirs too; the windows start
// only when all agree.
const kBuild = '@DUANZU_BUILD@';

// The page's other scripts, ES modules that name their build as `build`; page.js
// loads them itself, so that one of another build is found and said, not left to
// break the page unseen.
const kScripts = ['ui.js', 'windows.js', 'controls.js', 'lists.js', 'charts.js', 'boxes.js', 'files.js', 'keys.js',
  'kept.js'];

// The module, with the DOM operations of ui.js as Module.ui; set once it has loaded.
export const Module = {};

// A fault has stopped the windows for good, or they could not start.
export let stopped = false;

// The frames of the windows on the page.
const frames = () => document.querySelectorAll('#desk > .window');

// ---- Faults -----------------------------------------------------------------

// Shows why the windows cannot start or have stopped (`why` names one of the texts
// in #failed), with a button that reloads the page unless that cannot help.
function showFailure(why) {
  stopped = true;
  early.on = false;
  // A window that never started goes: only one that stopped stays in sight.
  if (why !== 'fault') for (const frame of frames()) frame.hidden = true;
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
export function stop(what) {
  if (stopped) return;
  stopped = true;
  early.on = false;
  console.error(`DuanZu: the window stopped: ${what}`);
  for (const box of document.querySelectorAll('dialog')) box.close();
  for (const frame of frames()) {
    frame.inert = true;
    frame.classList.add('stopped');
    frame.removeAttribute('aria-busy');
  }
  showFailure('fault');
}

// Anything thrown and not caught on the page is a fault of the page.
window.addEventListener('error', (event) => stop(`uncaught: ${event.message}`));
window.addEventListener('unhandledrejection', (event) => stop(`unhandled: ${event.reason}`));

// Reloads the page; for files of two builds, first fetches each past the HTTP cache
// (without a service worker in charge it may hold an old copy that it takes for fresh).
document.getElementById('reload').addEventListener('click', async () => {
  if (document.documentElement.dataset.failed === 'files') {
    const files = ['./', 'index.html', 'page.js', ...kScripts, 'page.css', 'duanzu.js', 'duanzu.wasm'];
    await Promise.allSettled(files.map((file) => fetch(file, { cache: 'reload' })));
  }
  location.reload();
});

// ---- Input before the module is ready ---------------------------------------

// index.html shows the first window (adapters/web/page_markup.cpp) before the module
// runs. Until the module has taken it over and handled them, the page keeps each key,
// paste and press given to that window, in order, and shows what it does: the text
// in a box, Tab round the focus order, a pressed button marked as waiting. Once the
// module is ready they are handed in again from the start, each after the events
// that the one before set off, so keys given at once after navigation end as the
// same keys given later. Keys that move the caret or the selection in a box, and an
// input method's steps, are the browser's own: only the text an input method
// commits is kept.
const early = { on: true, replaying: false, steps: [], frame: document.querySelector('#desk > .window') };

// The menu entries' keys, as the window in index.html names them ("Control+B").
const earlyMenuKeys = () => [...(early.frame?.querySelectorAll('[aria-keyshortcuts]') ?? [])]
  .map((item) => item.getAttribute('aria-keyshortcuts'));

// Whether `event`'s key is one the page kept and does again: a character, the keys
// the window itself answers, and the menu entries' keys.
function kept(event) {
  if (event.isComposing || event.keyCode === 229) return false;
  const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
  if (plain && (event.key.length === 1 || ['Tab', 'Backspace', 'Delete', 'Enter', 'Escape', 'F6'].includes(event.key))) {
    return true;
  }
  const named = [event.ctrlKey && 'Control', event.altKey && 'Alt', event.shiftKey && 'Shift',
    event.key.length === 1 ? event.key.toUpperCase() : event.key].filter(Boolean).join('+');
  return earlyMenuKeys().includes(named);
}

const inWindow = (node) => early.frame !== null && node instanceof Node && early.frame.contains(node);
const isBox = (node) => node instanceof HTMLInputElement;

// Puts `text` in place of the selection of `box` and tells the box's listeners, as
// typing does.
function insert(box, text, inputType) {
  box.setRangeText(text, box.selectionStart, box.selectionEnd, 'end');
  box.dispatchEvent(new InputEvent('input', { inputType, data: text, bubbles: true }));
}

// What the browser does for a key nothing prevented, in a box or on a button; before
// the module, Tab goes round the focus order as index.html numbers it.
function keyDefault(step, target) {
  if (isBox(target) && step.key.length === 1 && !step.ctrlKey && !step.altKey && !step.metaKey) {
    insert(target, step.key, 'insertText');
  } else if (isBox(target) && (step.key === 'Backspace' || step.key === 'Delete')) {
    let { selectionStart: from, selectionEnd: to } = target;
    if (from === to && step.key === 'Backspace') from = Math.max(0, from - 1);
    if (from === to && step.key === 'Delete') to = Math.min(target.value.length, to + 1);
    if (from === to) return;
    target.setRangeText('', from, to, 'end');
    target.dispatchEvent(new InputEvent('input', { inputType: step.key === 'Backspace' ? 'deleteContentBackward'
      : 'deleteContentForward', bubbles: true }));
  } else if (target instanceof HTMLButtonElement && step.key === ' ') {
    if (early.replaying) {
      delete target.dataset.waiting;
      target.click();
    } else {
      target.dataset.waiting = '';
    }
  } else if (step.key === 'Tab' && !early.replaying) {
    const cycle = [...early.frame.querySelectorAll('[tabindex]')].filter((made) => made.tabIndex > 0)
      .sort((a, b) => a.tabIndex - b.tabIndex);
    const at = cycle.indexOf(target);
    const next = at < 0 ? 0 : (at + (step.shiftKey ? cycle.length - 1 : 1)) % cycle.length;
    cycle[next]?.focus({ preventScroll: true });
  }
}

// Does the kept step `step`: before the module, only what shows; once it is ready,
// through the page's own listeners as well.
function act(step) {
  const target = document.activeElement;
  if (step.kind === 'key') {
    const event = new KeyboardEvent('keydown', { ...step, bubbles: true, cancelable: true });
    if (early.replaying) target.dispatchEvent(event);
    if (!event.defaultPrevented) keyDefault(step, target);
  } else if (step.kind === 'text') {
    if (isBox(target)) insert(target, step.text, 'insertFromPaste');
  } else if (step.kind === 'press') {
    const button = document.getElementById(step.id);
    if (!button) return;
    if (early.replaying) {
      delete button.dataset.waiting;
      button.click();
    } else {
      button.dataset.waiting = '';
    }
  } else if (step.kind === 'focus') {
    document.getElementById(step.id)?.focus({ preventScroll: true });
  }
}

function keep(step, event) {
  event.preventDefault();
  event.stopImmediatePropagation();
  early.steps.push(step);
  if (!early.replaying) act(step);
}

// What the page does itself (untrusted events) goes on; what the user does to the
// window is kept.
const listen = (type, handle) => document.addEventListener(type, (event) => {
  if (early.on && event.isTrusted && inWindow(event.target)) handle(event);
}, true);
listen('keydown', (event) => {
  if (!kept(event)) return;
  const { key, code, shiftKey, ctrlKey, altKey, metaKey } = event;
  keep({ kind: 'key', key, code, shiftKey, ctrlKey, altKey, metaKey }, event);
});
listen('paste', (event) => {
  if (isBox(event.target)) keep({ kind: 'text', text: event.clipboardData.getData('text/plain') }, event);
});
listen('compositionend', (event) => {
  if (isBox(event.target) && event.data && !early.replaying) early.steps.push({ kind: 'text', text: event.data });
});
listen('click', (event) => {
  const button = event.target.closest('button');
  if (button && inWindow(button)) keep({ kind: 'press', id: button.id }, event);
});
listen('mousedown', (event) => {
  if (!isBox(event.target)) return;
  early.steps.push({ kind: 'focus', id: event.target.id });
  // Once the module runs, the focus moves in its turn, not at once.
  if (early.replaying) event.preventDefault();
});

// Text typed before this script ran stands in its box: kept as its keys.
for (const box of early.frame?.querySelectorAll('input') ?? []) {
  if (box.value === box.defaultValue) continue;
  early.steps.push({ kind: 'focus', id: box.id }, ...[...box.value].map((key) => ({ kind: 'key', key })));
}

// Hands in the kept steps once the module has taken the window over (its boxes hold
// their texts from the start again), each in the event queue's turn after what the
// one before set off; what the user does meanwhile joins them.
function replay(enqueue) {
  early.replaying = true;
  const desk = document.getElementById('desk');
  desk.setAttribute('aria-busy', 'true');
  const next = () => {
    const step = early.steps.shift();
    if (!step || stopped) {
      early.on = false;
      desk.removeAttribute('aria-busy');
      for (const button of early.frame.querySelectorAll('[data-waiting]')) delete button.dataset.waiting;
      return;
    }
    act(step);
    enqueue(next);
  };
  enqueue(next);
}

// ---- Start-up ---------------------------------------------------------------

// The build's name in the page's other files: index.html, and page.css (module
// scripts run once the style sheets have loaded). A style sheet without one (it did
// not load) is not counted: the page starts unstyled.
function pageBuilds() {
  const style = getComputedStyle(document.documentElement).getPropertyValue('--duanzu-build').trim();
  return { 'index.html': document.querySelector('meta[name="duanzu-build"]')?.content,
    ...(style ? { 'page.css': style.replace(/^"|"$/g, '') } : {}) };
}

// Loads the page's scripts: `scripts` by file name and the build each names, or,
// when they cannot load together, the `error` and the build each names in its text
// (scripts of two builds may not even link with each other).
async function loadScripts() {
  const byFile = (values) => Object.fromEntries(kScripts.map((file, i) => [file, values[i]]));
  try {
    const scripts = byFile(await Promise.all(kScripts.map((file) => import(`./${file}`))));
    return { scripts, builds: byFile(kScripts.map((file) => scripts[file].build)) };
  } catch (error) {
    const texts = await Promise.all(kScripts.map((file) => fetch(file).then((response) => response.text(), () => '')));
    return { error, builds: byFile(texts.map((text) => text.match(/^export const build = '(\w*)';$/m)?.[1])) };
  }
}

// Files of more than one build: says so and gives up, or returns false.
function disagree(builds) {
  const strangers = Object.entries(builds).filter(([, build]) => build !== kBuild);
  if (strangers.length === 0) return false;
  const list = strangers.map(([file, build]) => `${file} ${build ?? 'without a build'}`).join(', ');
  console.error(`DuanZu: the page's files come from more than one build: page.js ${kBuild}, ${list}`);
  for (const frame of frames()) frame.hidden = true;
  showFailure('files');
  return true;
}

// Loads the module and lets its main build and show the window, once every file is
// known to come from this build. The page takes input from then on.
async function start() {
  const loading = loadScripts();
  let script;
  try {
    script = await import('./duanzu.js');
  } catch (error) {
    console.error(`DuanZu: the window could not start: duanzu.js: ${error}`);
    return showFailure('start');
  }
  const { scripts, builds, error } = await loading;
  if (disagree({ 'duanzu.js': script.build, ...builds, ...pageBuilds() })) return;
  if (!scripts) {
    console.error(`DuanZu: the window could not start: ${error}`);
    return showFailure('start');
  }
  if (typeof WebAssembly !== 'object') return showFailure('webassembly');
  Module.ui = scripts['ui.js'].ui;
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
  const adoption = scripts['ui.js'].adoptionFault();
  if (adoption) {
    console.error(`DuanZu: the window could not start: ${adoption}`);
    return showFailure('start');
  }
  // main has returned: the window is shown with the focus in it, or main stopped
  // on the way (the runtime hides a throw out of main).
  const main = scripts['windows.js'].mainWindow();
  if (!main || main.frame.hidden || !main.focused || !main.cycle.includes(document.activeElement)) {
    console.error('DuanZu: the window could not start: main did not show it with the focus in it');
    for (const frame of frames()) frame.hidden = true;
    return showFailure('start');
  }
  // From now on an abort (std::abort, std::terminate) stops the windows; before, it
  // fails the start.
  Module.onAbort = (what) => stop(`abort: ${what}`);
  performance.mark('duanzu-ready');
  document.documentElement.dataset.build = kBuild;
  document.documentElement.dataset.ready = '';
  if (early.frame) replay(scripts['windows.js'].enqueue);
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('DuanZu: no offline copy: ' + error));
  }
}

start();
