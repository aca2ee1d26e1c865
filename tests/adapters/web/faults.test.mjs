// A fault never leaves a dead window that looks alive: a trap, an abort or
// std::terminate in the module, a page function that throws under a handler, a box
// that goes away without closing, or a page function that throws while the window
// starts: the page says so in Chinese with a reload button, the window stops taking
// input, and the console says what happened. Driven on a test build of the page whose
// module stops on call (fault_main.cpp), and on the real page.
//   FAULT_SITE=.../fault-site SITE=.../site node --test faults.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, watch, ready, failure, settled, openBox, focusName, textOf, site, openTab, paste, newPage }
  from './browser.mjs';

const faultSite = process.env.FAULT_SITE;

let server;
let real;
let chromium;
before(async () => {
  server = await serve(faultSite);
  real = await serve(site);
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  await server?.stop();
  await real?.stop();
});

const kStopped = { why: 'fault', text: '段组出了故障，窗口已经停止工作，不再处理输入。请重新载入页面。', visible: true, reload: true,
  reloadFocused: true };

async function openPage(url = server.url) {
  const context = await chromium.browser.createBrowserContext();
  const { page, log } = await openTab(context, url);
  return { page, log, close: () => context.close() };
}

// What a stopped window still does: nothing. Typing, a click on a button and Tab
// reach none of its controls, and no box opens.
async function assertStopped(page, boxes) {
  const state = () => page.evaluate(() => ({
    boxes: ['Text1', 'Text2', 'Text3', 'Text6'].map((name) => document.getElementById(name).value),
    inert: document.getElementById('Form_Dz').inert,
    greyed: document.getElementById('Form_Dz').classList.contains('stopped'),
  }));
  assert.deepEqual(await state(), { boxes, inert: true, greyed: true });
  const button = await page.$eval('#Command1', (control) => {
    const rect = control.getBoundingClientRect();
    return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
  });
  await page.mouse.click(button.x, button.y);
  await page.keyboard.press('7');
  await page.keyboard.press('Tab');
  assert.deepEqual(await state(), { boxes, inert: true, greyed: true });
  assert.equal(await openBox(page), null);
  assert.equal(await focusName(page), '', 'no control of the window takes the focus');
}

// The console lines of the fault, without Emscripten's own remarks on an abort.
const faultLines = (log) => log.problems().filter((line) => !/^console warn: Aborted\(/.test(line));

test('a fault inside a handler stops the window visibly: abort, std::terminate, a trap, a page function that throws', async (t) => {
  const rows = [
    // name, what Text1 holds when 段  组 reads it, the console line
    ['std::abort', 'abort', /^console error: DuanZu: the window stopped: abort: /],
    ['std::terminate', 'terminate', /^console error: DuanZu: the window stopped: abort: /],
    ['WebAssembly unreachable', 'trap', /^console error: DuanZu: the window stopped: an event ended in a fault: RuntimeError: unreachable/],
    ['a page function throws', 'throw',
      /^console error: DuanZu: the window stopped: an event ended in a fault: Error: a page function threw under a handler/],
  ];
  for (const [name, word, line] of rows) {
    await t.test(name, async () => {
      const { page, log, close } = await openPage();
      await ready(page);
      await paste(page, word);
      await paste(page, '2');
      await paste(page, '3');
      assert.equal(await focusName(page), 'Command5');
      await page.keyboard.press('Space');
      assert.deepEqual(await failure(page), kStopped);
      await assertStopped(page, [word, '2', '3', '']);
      const lines = faultLines(log);
      assert.equal(lines.length, 1, lines.join('\n'));
      assert.match(lines[0], line);
      // Reloaded, the page works again.
      await Promise.all([page.waitForNavigation(), page.click('#reload')]);
      await ready(page);
      for (const digit of '123') await page.keyboard.press(digit);
      await page.keyboard.press('Space');
      await settled(page);
      assert.equal(await textOf(page, 'Text6'), '36-874-01259');
      await close();
    });
  }
});

test('a fault after a box has closed, in the resumed handler, stops the window visibly', async () => {
  const { page, log, close } = await openPage();
  await ready(page);
  await paste(page, 'after');
  await paste(page, '2');
  await paste(page, '3');
  await page.keyboard.press('Space');
  await settled(page);
  assert.equal((await openBox(page)).text, '第一个开奖号“after”不是整数。请输入 -32768 到 32767 之间的整数。');
  await page.keyboard.press('Enter');
  assert.deepEqual(await failure(page), kStopped);
  await assertStopped(page, ['after', '2', '3', '']);
  const lines = faultLines(log);
  assert.equal(lines.length, 1, lines.join('\n'));
  assert.match(lines[0], /^console error: DuanZu: the window stopped: abort: /);
  await close();
});

test('a box that goes away without closing stops the window at the next input instead of stalling every event', async () => {
  const { page, log, close } = await openPage(real.url);
  await ready(page);
  for (const digit of '222') await page.keyboard.press(digit);
  await page.keyboard.press('Space');
  await settled(page);
  assert.equal((await openBox(page)).text, '无法段组！');
  // Something other than its button or Esc takes the box out of the page.
  await page.evaluate(() => document.querySelector('dialog[open]').remove());
  await page.keyboard.press('Tab');
  assert.deepEqual(await failure(page), kStopped);
  await assertStopped(page, ['2', '2', '2', '']);
  assert.deepEqual(log.problems(), ['console error: DuanZu: the window stopped: the box a handler waited for was removed ' +
    'without closing; its event can never end']);
  await close();
});

test('a page function that throws while main builds the window: the start fails visibly', async () => {
  const context = await chromium.browser.createBrowserContext();
  const page = await newPage(context);
  const log = await watch(page);
  // The focus into the first box throws, as a broken page would.
  await page.evaluateOnNewDocument(() => {
    HTMLInputElement.prototype.focus = () => { throw new Error('focus refused'); };
  });
  await page.goto(real.url);
  assert.deepEqual(await failure(page),
    { why: 'start', text: '段组没有启动：页面出了故障。请重新载入页面。', visible: true, reload: true, reloadFocused: true });
  assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), undefined);
  assert.equal(await page.evaluate(() => document.getElementById('Form_Dz').checkVisibility()), false);
  assert.deepEqual(log.problems(),
    ['console error: DuanZu: the window could not start: main did not show it with the focus in it']);
  await context.close();
});
