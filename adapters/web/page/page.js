// The page's start-up and its last word: loads the page's scripts and the module,
// starts the windows once every file is known to come from one build, and shows why
// they cannot start or have stopped. The page's side of the browser adapter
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
  // main has returned: the window is shown with the focus in it, or main stopped
  // on the way (the runtime hides a throw out of main).
  const main = scripts['windows.js'].mainWindow();
  if (!main || main.frame.hidden || !main.cycle.includes(document.activeElement)) {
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
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('DuanZu: no offline copy: ' + error));
  }
}

start();
