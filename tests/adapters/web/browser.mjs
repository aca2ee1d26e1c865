// What the page's tests and the page benchmark share: a static file server for the
// built site, Debian's Chromium driven by puppeteer-core, a watch on the console
// for errors and Content-Security-Policy violations, and the page's controls.
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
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
// headers of its own beyond the type (the page's policy travels in its <meta>).
export async function serve(folder) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    let file = join(folder, path);
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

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

// Waits until the window takes input.
export const ready = (page) => page.waitForSelector('html[data-ready]', { timeout: 15000 });

// Waits until the window has handled every event so far, or shows a box.
export const settled = (page) =>
  page.waitForFunction(() => document.querySelector('dialog[open]') || !document.querySelector('[aria-busy]'),
    { timeout: 10000 });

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
