// The page's versions in Chromium: an update behind a plain static server reaches a
// returning user whole, online and offline; files of two builds never start
// together; two deployments on one origin, and other applications there, keep their
// offline copies side by side.
//   SITE=.../site node --test update.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, watch, ready, failure, settled, textOf, site, buildOf, copySite, otherBuild, newPage, waitUntil }
  from './browser.mjs';

const first = buildOf(site);
const second = otherBuild(first);

let chromium;
let scratch;
before(async () => {
  chromium = await launch();
  scratch = mkdtempSync(join(tmpdir(), 'duanzu-versions-'));
});
after(async () => {
  await chromium?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// Gives every file of `folder` the time `when`: a plain static server sends it as
// Last-Modified, and the browser takes a file for fresh for a tenth of its age.
function dateFiles(folder, when) {
  for (const name of readdirSync(folder)) utimesSync(join(folder, name), when, when);
}

// Dates the files of version 1 and version 2 of a deployment, as a plain static
// server sends them: version 1 from yesterday, so the browser's HTTP cache takes each
// for fresh for hours (a tenth of its age) and uses it without asking, but for its
// duanzu.wasm, which the cache has to ask about every time (its time lies ahead of the
// server's clock, so it has no age); version 2 newer than all of them.
function datedAsDeployed(one, two) {
  const hour = 3600 * 1000;
  dateFiles(one, new Date(Date.now() - 24 * hour));
  dateFiles(two, new Date(Date.now() + 2 * hour));
  const ahead = new Date(Date.now() + hour);
  utimesSync(join(one, 'duanzu.wasm'), ahead, ahead);
}

// Versions 1 and 2 of a deployment, in folders `name`-1 and `name`-2 dated as
// deployed (datedAsDeployed), version 1 behind a plain static server; and a browser
// context of its own.
async function twoVersions(name) {
  const one = copySite(site, join(scratch, `${name}-1`), first);
  const two = copySite(site, join(scratch, `${name}-2`), second);
  datedAsDeployed(one, two);
  const server = await serve(one, { plain: true });
  const context = await chromium.browser.createBrowserContext();
  return { two, server, context };
}

// Opens `url` in a new tab of `context` and waits for the window; returns the tab,
// the build the page reports and its watch.
async function visit(context, url) {
  const page = await newPage(context);
  const log = await watch(page);
  await page.goto(url);
  await ready(page);
  return { page, log, build: await page.evaluate(() => document.documentElement.dataset.build) };
}

const worker = (page) => waitUntil(page, () => navigator.serviceWorker.controller !== null,
  'the service worker to take charge of the page');

// The cache names of the origin, without the scope part of DuanZu's own.
const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).sort());

// A draw typed and cut: the window works.
async function works(page) {
  for (const digit of '123') await page.keyboard.press(digit);
  await settled(page);
  await page.keyboard.press('Space');
  await settled(page);
  assert.equal(await textOf(page, 'Text6'), '36-874-01259');
}

test('an update behind a plain static server reaches a returning user whole, online and then offline', async () => {
  // Version 1, as a plain static server sends it (Last-Modified, no Cache-Control),
  // most of its files taken for fresh by the HTTP cache; version 2 differs in the
  // build the page reports (and each file's name of it).
  const { two, server, context } = await twoVersions('update');
  try {
    const visited = await visit(context, server.url);
    assert.equal(visited.build, first);
    await worker(visited.page);
    await visited.page.close();
    server.deploy(two);
    // The first return opens the version the worker holds and finds the new worker,
    // which keeps version 2 once every file of it has come whole.
    const back = await visit(context, server.url);
    assert.equal(back.build, first, 'the first return opens the version the worker holds');
    await waitUntil(back.page, async (build) => {
      const names = await caches.keys();
      return names.some((name) => name.includes(build)) && names.length === 1;
    }, 'the worker to keep version 2 alone', { args: [second] });
    assert.deepEqual(back.log.problems(), []);
    await back.page.close();
    // The next return runs version 2 whole: every file names build 2, or the window
    // would not start.
    const again = await visit(context, server.url);
    assert.equal(again.build, second);
    await works(again.page);
    await server.stop();
    await again.page.setOfflineMode(true);
    await again.page.reload();
    await ready(again.page);
    assert.equal(await again.page.evaluate(() => document.documentElement.dataset.build), second, 'offline');
    await works(again.page);
    assert.deepEqual(again.log.problems(), []);
  } finally {
    await context.close();
    await server.stop();
  }
});

test('files of two builds never start: the page says so, and its button fetches them afresh', async () => {
  // Without a service worker the HTTP cache alone mixes the versions: version 1's
  // page and scripts, which it takes for fresh, and version 2's duanzu.wasm.
  const { two, server, context } = await twoVersions('mixed');
  try {
    const page = await newPage(context);
    await page.setBypassServiceWorker(true);
    const log = await watch(page);
    await page.goto(server.url);
    await ready(page);
    // The worker, which this tab bypasses, has fetched version 1 into the cache too
    // before version 2 comes.
    await page.evaluate(() => navigator.serviceWorker.ready);
    server.deploy(two);
    await page.goto('about:blank');
    await page.goto(server.url);
    assert.deepEqual(await failure(page), { why: 'files', text: '段组没有启动：这个页面的文件不属于同一个版本，可能正在更新。请重新载入页面。',
      visible: true, reload: true, reloadFocused: true });
    assert.equal(await page.evaluate(() => document.getElementById('Form_Dz')?.checkVisibility() ?? false), false,
      'no window to type into');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), undefined);
    // Which files the cache keeps is its own affair: whichever they are, the line
    // names page.js's build and each file of the other one.
    const lines = log.problems();
    assert.equal(lines.length, 1, lines.join('\n'));
    const [, own, strangers] = lines[0].match(/^console error: DuanZu: the page's files come from more than one build: page\.js (\w+), (.+)$/);
    const other = own === first ? second : first;
    assert.ok(own === first || own === second, own);
    for (const stranger of strangers.split(', ')) assert.match(stranger, new RegExp(`^[\\w.]+ ${other}$`), lines[0]);
    // The button fetches every file past the HTTP cache and reloads: version 2 whole.
    await Promise.all([page.waitForNavigation(), page.click('#reload')]);
    await ready(page);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.build), second);
    await works(page);
  } finally {
    await context.close();
    await server.stop();
  }
});

// A site of this build in the folder `name` but for its file `file`, taken from the
// other build and changed by `change` (its text in, its text out): the page says so
// before the module runs and shows no window (the one of index.html goes).
async function strangerFound(name, file, change = (text) => text) {
  const mixed = copySite(site, join(scratch, name), first);
  const other = copySite(site, join(scratch, `${name}-2`), second);
  writeFileSync(join(mixed, file), change(readFileSync(join(other, file), 'utf8')));
  const server = await serve(mixed);
  const context = await chromium.browser.createBrowserContext();
  try {
    const page = await newPage(context);
    const log = await watch(page);
    await page.goto(server.url);
    assert.equal((await failure(page)).why, 'files');
    assert.equal(await page.$eval('#Form_Dz', (frame) => frame.checkVisibility()), false, 'no window is shown');
    assert.equal(await page.evaluate(() => document.querySelectorAll('.window').length), 1, 'none was built');
    // The module fetched ahead is left unused, which Chromium may remark on.
    assert.deepEqual(log.problems().filter((line) => !/preloaded using link preload/.test(line)), [`console error: DuanZu: the page's files come from more than one build: page.js ${first}, ` +
      `${file} ${second}`]);
  } finally {
    await context.close();
    await server.stop();
  }
}

test('a script of another build is found before the module runs', () => strangerFound('script-mixed', 'duanzu.js'));

// windows.js of the other build, which no longer gives what the others ask of it.
test('scripts of two builds that cannot even load together are found and said all the same', () =>
  strangerFound('unfit', 'windows.js', (text) => text.replace('export function changed', 'function changed')));

test('two deployments on one origin, and another application there, keep their offline copies side by side', async () => {
  const root = join(scratch, 'origin');
  copySite(site, join(root, 'one'), first);
  copySite(site, join(root, 'two'), second);
  writeFileSync(join(root, 'blank.html'), '<!doctype html><title>another application</title>');
  const server = await serve(root);
  const context = await chromium.browser.createBrowserContext();
  try {
    // Another application's cache, and two caches named as DuanZu's workers named them
    // before their names carried the scope: one holding /one/'s files, one elsewhere's.
    const other = await newPage(context);
    await other.goto(`${server.url}blank.html`);
    await other.evaluate(async (url) => {
      await (await caches.open('another-application')).put(`${url}data.json`, new Response('{"kept": true}'));
      await (await caches.open('duanzu-0123456789abcdef')).put(`${url}one/page.js`, new Response('old'));
      await (await caches.open('duanzu-fedcba9876543210')).put(`${url}elsewhere/page.js`, new Response('old'));
    }, server.url);
    const one = await visit(context, `${server.url}one/`);
    await worker(one.page);
    const two = await visit(context, `${server.url}two/`);
    await worker(two.page);
    assert.deepEqual([one.build, two.build], [first, second]);
    // Each worker dropped only its own older caches.
    const names = await cacheNames(other);
    assert.deepEqual(names.filter((name) => !name.startsWith('duanzu ')),
      ['another-application', 'duanzu-fedcba9876543210']);
    assert.deepEqual(names.filter((name) => name.startsWith('duanzu ')).map((name) => name.split(' ')[1]),
      [`${server.url}one/`, `${server.url}two/`]);
    assert.equal(await other.evaluate(async (url) => (await (await caches.match(`${url}data.json`)).json()).kept,
      server.url), true);
    // Offline, both open and work.
    await server.stop();
    for (const [deployment, build] of [[one, first], [two, second]]) {
      await deployment.page.setOfflineMode(true);
      const response = await deployment.page.reload();
      assert.equal(response.fromServiceWorker(), true);
      await ready(deployment.page);
      assert.equal(await deployment.page.evaluate(() => document.documentElement.dataset.build), build);
      await works(deployment.page);
      assert.deepEqual(deployment.log.problems(), []);
    }
  } finally {
    await context.close();
    await server.stop();
  }
});
