// What the page's tests and the page benchmark share: a static file server for the
// built site, Debian's Chromium driven by puppeteer-core, a watch on the console
// for errors and Content-Security-Policy violations, and the page's controls.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

// The built page folder: build/web/site unless SITE names another.
export const site = process.env.SITE || new URL('../../../build/web/site', import.meta.url).pathname;
if (!existsSync(join(site, 'index.html'))) {
  throw new Error(`no built page in ${site}: build it first (scripts/web.sh or scripts/test.sh), or set SITE`);
}

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Serves `folder` on 127.0.0.1 at a free port, as any static server would: no
// headers of its own beyond the type (the page's policy travels in its <meta>) and,
// unless `plain`, "Cache-Control: no-cache". A `plain` server sends what a plain
// static server sends: Last-Modified (the file's time) and no Cache-Control, which
// lets the browser's HTTP cache keep a file it takes for fresh without asking, and
// answers If-Modified-Since. An `isolated` page is isolated across origins (COOP and
// COEP), which gives its clock 5 µs steps instead of 100 µs, for the benchmarks.
// `deploy(other)` serves another folder from then on.
export async function serve(folder, { plain = false, isolated = false } = {}) {
  let root = folder;
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    let file = join(root, path);
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const body = readFileSync(file);
      const headers = { 'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream' };
      if (plain) {
        const modified = new Date(Math.floor(statSync(file).mtimeMs / 1000) * 1000);
        headers['Last-Modified'] = modified.toUTCString();
        const since = Date.parse(request.headers['if-modified-since'] ?? '');
        if (since >= modified.getTime()) return response.writeHead(304, headers).end();
      } else {
        headers['Cache-Control'] = 'no-cache';
      }
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    deploy: (other) => { root = other; },
    stop: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

// The build the site's files belong to (cmake/page_build.cmake), as its page names it.
export function buildOf(folder) {
  return readFileSync(join(folder, 'index.html'), 'utf8').match(/<meta name="duanzu-build" content="([0-9a-f]{16})">/)[1];
}

// Copies the site `from` to the folder `to` (made if missing) as another build: every
// file's name of its build, text or WebAssembly, becomes `build` (16 hex digits), as
// a second deployment of different code would carry. Returns `to`.
export function copySite(from, to, build) {
  const old = Buffer.from(buildOf(from));
  const replacement = Buffer.from(build);
  mkdirSync(to, { recursive: true });
  for (const name of readdirSync(from)) {
    const bytes = readFileSync(join(from, name));
    for (let at = bytes.indexOf(old); at >= 0; at = bytes.indexOf(old, at + 1)) replacement.copy(bytes, at);
    writeFileSync(join(to, name), bytes);
  }
  return to;
}

// A build name that differs from `build` in every digit.
export const otherBuild = (build) => [...build].map((digit) => ((parseInt(digit, 16) + 1) % 16).toString(16)).join('');

// Debian's Chromium, headless, with a profile of its own that is removed afterwards.
// Never a downloaded browser.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'duanzu-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--lang=zh-CN', '--font-render-hinting=none'],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Records what the page says on its console, its uncaught errors and every
// Content-Security-Policy violation; `problems()` lists all of them but plain logs.
export async function watch(page) {
  const log = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn' || /Content.Security.Policy/i.test(message.text())) {
      log.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => log.push(`page error: ${error}`));
  page.on('requestfailed', (request) => log.push(`request failed: ${request.url()} ${request.failure()?.errorText}`));
  await page.exposeFunction('reportPolicyViolation', (text) => log.push(`policy violation: ${text}`));
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) =>
      globalThis.reportPolicyViolation(`${event.effectiveDirective} blocked ${event.blockedURI}`));
  });
  return { problems: () => [...log] };
}

// How long a wait for the page waits at most: the machine may be loaded.
export const kPatience = 60000;  // milliseconds

// A new tab of `context` whose every wait (a navigation, a file dialog, a selector)
// gives up only after kPatience.
export async function newPage(context) {
  const page = await context.newPage();
  page.setDefaultTimeout(kPatience);
  page.setDefaultNavigationTimeout(kPatience);
  return page;
}

// A new tab of `context` on `url`, which may use the clipboard, watched (see watch) from
// before it loads: in a `viewport` if given, `prepare(page)` run before it loads. Its
// `done` fails the test on any console error, page error or policy violation the
// page met, then runs `close`.
export async function openTab(context, url, { viewport, prepare, close } = {}) {
  await context.overridePermissions(url, ['clipboard-read', 'clipboard-sanitized-write']);
  const page = await newPage(context);
  if (viewport) await page.setViewport(viewport);
  const log = await watch(page);
  if (prepare) await prepare(page);
  await page.goto(url);
  return {
    page,
    log,
    done: async () => {
      assert.deepEqual(log.problems(), [], 'no console error, page error or policy violation');
      await close?.();
    },
  };
}

// Waits until `condition(...args)`, run in the page (or frame) every 50 ms (timers,
// unlike animation frames, run in a tab in the background too), is true, and returns
// what it gave; gives up after `timeout`, saying it waited for `what`.
export async function waitUntil(page, condition, what, { timeout = kPatience, args = [] } = {}) {
  try {
    return await page.waitForFunction(condition, { timeout, polling: 50 }, ...args);
  } catch (error) {
    if (error?.name !== 'TimeoutError') throw error;
    throw new Error(`gave up after ${timeout / 1000} s waiting for ${what}`);
  }
}

// Waits in node until `condition()` (which may be async) is true, asking every 50 ms;
// gives up after `timeout`, saying it waited for `what`.
export async function waitInNode(condition, what, { timeout = kPatience } = {}) {
  for (const start = Date.now(); ; await new Promise((resolve) => setTimeout(resolve, 50))) {
    if (await condition()) return;
    if (Date.now() - start > timeout) throw new Error(`gave up after ${timeout / 1000} s waiting for ${what}`);
  }
}

// Waits until the window takes input.
export const ready = (page) =>
  waitUntil(page, () => document.documentElement.hasAttribute('data-ready'), 'the window to take input');

// Waits until the page says why the window cannot start or has stopped; returns the
// reason (a data-why of index.html's #failed), the text shown and whether the
// reload button is there and has the focus.
export async function failure(page) {
  await waitUntil(page, () => document.documentElement.hasAttribute('data-failed'),
    'the page to say why the window cannot start or has stopped');
  return page.evaluate(() => {
    const shown = [...document.querySelectorAll('#failed [data-why]')].filter((text) => !text.hidden);
    const reload = document.getElementById('reload');
    return {
      why: document.documentElement.dataset.failed,
      text: shown.map((text) => text.textContent).join(''),
      visible: document.getElementById('failed').checkVisibility(),
      reload: !reload.hidden && reload.checkVisibility(),
      reloadFocused: document.activeElement === reload,
    };
  });
}

// Waits until the window has handled every event so far, or shows a box.
export const settled = (page) =>
  waitUntil(page, () => document.querySelector('dialog[open]') || !document.querySelector('[aria-busy]'),
    'the windows to handle their events or show a box');

// Clicks the control `name` and waits until the window has handled it.
export async function click(page, name) {
  await page.click(`#${name}`);
  await settled(page);
}

// Pastes `text` into the focused control with Ctrl+V, through the real clipboard:
// one change, however long.
export async function paste(page, text) {
  await page.evaluate((pasted) => navigator.clipboard.writeText(pasted), text);
  await page.keyboard.press('KeyV', { commands: ['Paste'] });
  await settled(page);
}

// Chromium's whole accessibility tree, as a screen reader reads it: its `nodes` and
// each node by its id.
export async function accessibilityNodes(page) {
  const session = await page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  return { nodes, byId: new Map(nodes.map((node) => [node.nodeId, node])) };
}

// The value of a node's property `name` in that tree, '' when it has none.
export const nodeProperty = (node, name) => node.properties?.find((each) => each.name === name)?.value.value ?? '';

// The open box: its title, text and warning sign; null when none is open.
export const openBox = (page) =>
  page.evaluate(() => {
    const box = document.querySelector('dialog[open]');
    if (!box) return null;
    return {
      title: box.querySelector('.caption .title').textContent,
      text: box.querySelector('.text').textContent,
      warning: box.querySelector('.sign') !== null,
      buttons: [...box.querySelectorAll('button')].map((button) => button.textContent),
    };
  });

// The name of the control with the keyboard focus ("" for none).
export const focusName = (page) => page.evaluate(() => {
  const focused = document.activeElement;
  return focused && focused.closest('.client') ? focused.id : '';
});

export const textOf = (page, name) => page.$eval(`#${name}`, (box) => box.value);

export const readFile = (path) => readFileSync(path, 'utf8');

// Every visible text in the page's windows that its box does not hold whole, each
// as a sentence naming the element: wider than its box, lines below its bottom
// where it does not scroll, or cut by a box around it that clips without scrolling.
// Text in a box that scrolls (a list, a table, a long note) is held whole: it is
// there to be scrolled to. A control set beyond its window's client area on
// purpose (Command3) is out of sight and not looked at; nor are the texts a box
// holds (an <input>'s, a <textarea>'s), which scroll within it.
export const cutTexts = (page) => page.evaluate(() => {
  const cut = [];
  const scrolls = (style) => ['auto', 'scroll'].includes(style.overflowX) || ['auto', 'scroll'].includes(style.overflowY);
  const name = (element) => element.id || `${element.closest('[id]')?.id ?? ''} ${element.tagName.toLowerCase()}` +
    ` "${element.textContent.slice(0, 20)}"`;
  for (const win of document.querySelectorAll('.window:not([hidden])')) {
    const client = win.querySelector('.client').getBoundingClientRect();
    for (const element of win.querySelectorAll('*')) {
      const own = [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.data.trim() !== '');
      if (!own || !element.checkVisibility()) continue;
      const box = element.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) continue;
      if (element.closest('.client') && (box.left >= client.right || box.right <= client.left ||
        box.top >= client.bottom || box.bottom <= client.top)) continue;
      const range = document.createRange();
      range.selectNodeContents(element);
      const text = range.getBoundingClientRect();
      if (text.left < box.left - 1 || text.right > box.right + 1) {
        cut.push(`${name(element)}: its text is ${text.width.toFixed(1)} px wide in a box of ${box.width.toFixed(1)}`);
      }
      const style = getComputedStyle(element);
      if (!scrolls(style) && style.display !== 'inline' && element.scrollHeight > element.clientHeight + 1) {
        cut.push(`${name(element)}: ${element.scrollHeight} px of lines in a box of ${element.clientHeight}`);
      }
      for (let up = element.parentElement; up && up !== win.parentElement; up = up.parentElement) {
        const around = getComputedStyle(up);
        if (scrolls(around)) break;
        if (around.overflowX === 'visible' && around.overflowY === 'visible') continue;
        const clip = up.getBoundingClientRect();
        if (text.left < clip.left - 1 || text.right > clip.right + 1 || text.bottom > clip.bottom + 1) {
          cut.push(`${name(element)}: cut by ${name(up)}`);
          break;
        }
      }
    }
  }
  return cut;
});

// A finger's swipe up over the control `name`, in touch events, as a phone's screen
// sends them; waits until it has scrolled.
export async function swipeUp(page, name) {
  const point = await page.$eval(`#${name}`, (control) => {
    control.scrollIntoView({ block: 'center' });
    const rect = control.getBoundingClientRect();
    return { x: Math.round(rect.x + rect.width / 2), y: Math.round(rect.y + rect.height / 2) };
  });
  await page.touchscreen.touchStart(point.x, point.y);
  for (let step = 1; step <= 10; step++) await page.touchscreen.touchMove(point.x, point.y - 12 * step);
  await page.touchscreen.touchEnd();
  await waitUntil(page, (id) => document.getElementById(id).scrollTop > 0, `${name} to scroll by the swipe`,
    { args: [name] });
}
