// The page in Debian's Chromium, driven with real keyboard, mouse, touch and input
// method events: start-up and layout, the keyboard flow, the commands, the modal
// boxes, bad input, the offline copy, a phone's screen, and the page's policy.
//   SITE=.../site REFERENCE=.../reference.json SCREENSHOTS=dir VERSION=1.0.0 node --test page.test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { spawn } from 'node:child_process';
import { serve, launch, watch, ready, failure, settled, openBox, focusName, textOf, site, readFile, openTab, click, paste,
  accessibilityNodes, nodeProperty, newPage, waitUntil, waitInNode, cutTexts, swipeUp } from './browser.mjs';
import { cutLine, digitSum, worked } from './plans.mjs';

const reference = JSON.parse(readFile(process.env.REFERENCE));
const screenshots = process.env.SCREENSHOTS ?? join(site, '..', 'screenshots');

let server;
let chromium;
let shared;  // the browser context of most tests: one cache, one service worker
before(async () => {
  server = await serve(site);
  chromium = await launch();
  shared = await chromium.browser.createBrowserContext();
  mkdirSync(screenshots, { recursive: true });
});
after(async () => {
  await chromium?.close();
  await server?.stop();
});

// A freshly loaded page in the tests' browser context (or in a context of its own
// for `url`); `done` fails the test on any console error, page error or policy
// violation the page met, and closes it.
async function openPage(viewport = { width: 800, height: 600 }, url = server.url) {
  const context = url === server.url ? shared : await chromium.browser.createBrowserContext();
  const close = () => (context === shared ? tab.page.close() : context.close());
  const tab = await openTab(context, url, { viewport, close });
  await ready(tab.page);
  return { page: tab.page, problems: tab.log.problems, done: tab.done };
}

async function key(page, name) {
  await page.keyboard.press(name);
  await settled(page);
}

async function shiftTab(page) {
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
}

// Enters a draw box by box from Text1 on, each text pasted (a one-character text
// typed would do the same; a longer one typed would move the focus after its first
// character); an empty box is passed with Tab.
async function enterDraw(page, draw) {
  await click(page, 'Text1');
  for (const text of draw) {
    if (text === '') await key(page, 'Tab');
    else await paste(page, text);
  }
}

// Waits until the open box's warning sign has loaded and has a size.
const signDrawn = (page) => waitUntil(page, () => {
  const sign = document.querySelector('dialog[open] .sign');
  return sign !== null && sign.complete && sign.naturalWidth > 0;
}, 'the open box\'s warning sign to load');

const boxes = (page) => page.evaluate(() => ['Text1', 'Text2', 'Text3', 'Text6'].map((name) =>
  document.getElementById(name).value));

test('start-up: the caption, the client area centred, the focus in Text1', async () => {
  const { page, done } = await openPage({ width: 1280, height: 800 });
  assert.equal(await page.title(), '段组');
  const facts = await page.evaluate(() => {
    const frame = document.getElementById('Form_Dz');
    const client = frame.querySelector('.client').getBoundingClientRect();
    const outer = frame.getBoundingClientRect();
    return {
      caption: frame.querySelector('.caption .title').textContent,
      client: [client.width, client.height],
      centre: [outer.x + outer.width / 2 - innerWidth / 2, outer.y + outer.height / 2 - innerHeight / 2],
      scrolls: document.scrollingElement.scrollWidth > innerWidth || document.scrollingElement.scrollHeight > innerHeight,
    };
  });
  assert.equal(facts.caption, '段组');
  assert.deepEqual(facts.client, [360, 69]);
  assert.ok(Math.abs(facts.centre[0]) <= 1 && Math.abs(facts.centre[1]) <= 1, `off centre by ${facts.centre}`);
  assert.equal(facts.scrolls, false, 'nothing to scroll');
  assert.equal(await focusName(page), 'Text1');
  assert.deepEqual(await boxes(page), ['', '', '', '']);
  // The version of the download, as the programs name it (VERSION, from CMake).
  assert.equal(await page.$eval('#version', (note) => note.textContent), `段组 ${process.env.VERSION}`);
  await done();
});

test('the controls: kinds, captions and pixel places in the client area; Command3 out of view', async () => {
  const rows = [
    // name, element, caption or initial text, left, top, width, height (pixels at 96 dpi)
    ['Text1', 'INPUT', '', 64, 8, 33, 20],
    ['Text2', 'INPUT', '', 104, 8, 33, 20],
    ['Text3', 'INPUT', '', 144, 8, 33, 20],
    ['Command5', 'BUTTON', '段  组', 184, 8, 81, 20],
    ['Command1', 'BUTTON', '清空', 272, 8, 81, 20],
    ['Text6', 'INPUT', '', 64, 40, 289, 20],
    ['Command3', 'BUTTON', 'Command3', 824, 16, 81, 33],
  ];
  const { page, done } = await openPage({ width: 1280, height: 800 });
  const seen = await page.evaluate((names) => {
    const client = document.querySelector('.client').getBoundingClientRect();
    return names.map((name) => {
      const control = document.getElementById(name);
      const rect = control.getBoundingClientRect();
      return [name, control.tagName, control.tagName === 'INPUT' ? control.value : control.textContent,
        rect.x - client.x, rect.y - client.y, rect.width, rect.height];
    });
  }, rows.map((row) => row[0]));
  assert.deepEqual(seen, rows);
  const hidden = await page.evaluate(() => {
    const rect = document.getElementById('Command3').getBoundingClientRect();
    const at = document.elementFromPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    return at === null || at.id !== 'Command3';
  });
  assert.ok(hidden, 'Command3 lies beyond the client area and cannot be seen or clicked');
  await done();
});

test('the labels sit in place, fit their captions and keep their blanks', async () => {
  const rows = [
    ['Label7', '开奖号：', 8, 16],
    ['Label8', '断  组：', 8, 40],
    ['Command5', '段  组', 184, 8],
  ];
  const { page, done } = await openPage();
  for (const [name, caption, left, top] of rows) {
    const seen = await page.evaluate((id) => {
      const control = document.getElementById(id);
      const client = document.querySelector('.client').getBoundingClientRect();
      const rect = control.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(control);
      // The caption as drawn, against the same text measured with every blank kept.
      const context = document.createElement('canvas').getContext('2d');
      const style = getComputedStyle(control);
      context.font = `${style.fontSize} ${style.fontFamily}`;
      return {
        caption: control.textContent,
        place: [rect.x - client.x, rect.y - client.y],
        drawn: range.getBoundingClientRect().width,
        measured: context.measureText(control.textContent).width,
        width: rect.width,
        focusable: control.tabIndex >= 0,
      };
    }, name);
    assert.equal(seen.caption, caption, name);
    assert.deepEqual(seen.place, [left, top], name);
    assert.ok(Math.abs(seen.drawn - seen.measured) < 1, `${name}: drawn ${seen.drawn}, with its blanks ${seen.measured}`);
    if (name.startsWith('Label')) {
      assert.ok(Math.abs(seen.width - seen.drawn) < 1, `${name} is as wide as its caption`);
      assert.equal(seen.focusable, false, `${name} takes no focus`);
    }
  }
  await done();
});

test('one digit per box carries the focus on to Command5; the line waits for the button', async () => {
  const { page, done } = await openPage();
  for (const [digit, focus] of [['1', 'Text2'], ['2', 'Text3'], ['3', 'Command5']]) {
    await key(page, digit);
    assert.equal(await focusName(page), focus, `after ${digit}`);
  }
  assert.deepEqual(await boxes(page), ['1', '2', '3', '']);
  await key(page, 'Space');
  assert.deepEqual(await boxes(page), ['1', '2', '3', '36-874-01259']);
  await done();
});

test('Tab and Shift+Tab go round the focus order through Command3, which scrolls nothing into view', async () => {
  const forward = ['Text2', 'Text3', 'Text6', 'Command3', 'Command5', 'Command1', 'Text1'];
  const backward = ['Command1', 'Command5', 'Command3', 'Text6', 'Text3', 'Text2', 'Text1'];
  const { page, done } = await openPage();
  const where = () => page.evaluate(() => {
    const rect = document.getElementById('Form_Dz').getBoundingClientRect();
    return [rect.x, rect.y, document.querySelector('.client').scrollLeft, scrollX, scrollY];
  });
  const start = await where();
  const visited = [];
  for (let i = 0; i < forward.length; i++) {
    await key(page, 'Tab');
    visited.push(await focusName(page));
    assert.deepEqual(await where(), start, `the window stays in place with the focus on ${visited.at(-1)}`);
  }
  assert.deepEqual(visited, forward);
  visited.length = 0;
  for (let i = 0; i < backward.length; i++) {
    await shiftTab(page);
    visited.push(await focusName(page));
  }
  assert.deepEqual(visited, backward);
  await done();
});

test('Space on the unseen Command3 runs the pair-only command; after a cut group it keeps the draw group', async () => {
  const { page, done } = await openPage();
  for (const digit of '123') await key(page, digit);
  for (const name of ['Command1', 'Text1', 'Text2', 'Text3', 'Text6', 'Command3']) {
    await key(page, 'Tab');
    assert.equal(await focusName(page), name);
  }
  await key(page, 'Space');
  assert.equal(await textOf(page, 'Text6'), '36--01245789', 'no draw group yet');
  await click(page, 'Command5');
  assert.equal(await textOf(page, 'Text6'), '36-874-01259');
  for (let i = 0; i < 6; i++) await key(page, 'Tab');
  assert.equal(await focusName(page), 'Command3');
  await key(page, 'Space');
  assert.equal(await textOf(page, 'Text6'), '36-874-01245789', '8, 7 and 4 stand twice');
  assert.equal(await focusName(page), 'Command3');
  await done();
});

// A page in a context of its own whose duanzu.wasm waits until `release` is called
// (or, with `broken`, is answered with a 404); `fetched()` resolves once the page's
// script has asked for it, so the page runs and the module has not taken the window
// of index.html over yet.
async function pageWithHeldModule({ broken = false } = {}) {
  const context = await chromium.browser.createBrowserContext();
  const page = await newPage(context);
  const log = await watch(page);
  await page.evaluateOnNewDocument(() => {
    const original = window.fetch;
    window.fetch = (...request) => {
      if (String(request[0]).endsWith('duanzu.wasm')) document.documentElement.dataset.askedForModule = '';
      return original(...request);
    };
    // Every Tab pressed, read once its dispatch is over: whether the page prevented it.
    const tabs = [];
    globalThis.tabs = () => tabs.map((event) => event.defaultPrevented);
    document.addEventListener('keydown', (event) => { if (event.key === 'Tab') tabs.push(event); });
  });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.setRequestInterception(true);
  page.on('request', async (request) => {
    if (!request.url().endsWith('duanzu.wasm')) return request.continue();
    if (broken) return request.respond({ status: 404, body: '' });
    await held;
    request.continue();
  });
  await page.goto(server.url, { waitUntil: 'domcontentloaded' });
  await waitUntil(page, () => document.documentElement.hasAttribute('data-asked-for-module'),
    'the page to ask for duanzu.wasm');
  return { page, log, release, close: () => context.close() };
}

// Keys and presses, each a key name ("Shift+Tab" holds Shift), or "click NAME".
async function give(page, steps) {
  for (const step of steps) {
    if (step.startsWith('click ')) {
      await page.click(`#${step.slice(6)}`);
    } else {
      const keys = step.split('+');
      for (const held of keys.slice(0, -1)) await page.keyboard.down(held);
      await page.keyboard.press(keys.at(-1));
      for (const held of keys.slice(0, -1).reverse()) await page.keyboard.up(held);
    }
  }
}

// What the window shows: the four boxes, the focus, an open box's text and whether
// the bet window is open.
const windowState = (page) => page.evaluate(() => ({
  boxes: ['Text1', 'Text2', 'Text3', 'Text6'].map((name) => document.getElementById(name).value),
  focus: document.activeElement?.id ?? '',
  box: document.querySelector('dialog[open]')?.textContent ?? null,
  bets: document.getElementById('Form_Bets')?.hidden === false,
}));

test('keys and presses given before the module is ready are shown, kept, and end as the same given later', async () => {
  const sessions = [
    { name: 'a draw and Space', steps: ['1', '2', '3', ' '], shown: ['123 ', '', '', ''] },
    { name: 'Tab round, a digit deleted, the line by a click', steps: ['Tab', '5', 'Backspace', '7', 'Shift+Tab',
      'Shift+Tab', '4', '9', 'click Command5'], shown: ['', '7', '', ''] },
    { name: 'a draw, the cut, the bet window by its key', steps: ['3', '7', '7', ' ', 'Control+B'],
      shown: ['377 ', '', '', ''] },
    { name: 'an empty box pressed: the report', steps: ['click Command5'], shown: ['', '', '', ''] },
  ];
  for (const { name, steps, shown } of sessions) {
    const later = await openPage();
    await give(later.page, steps);
    await settled(later.page);
    const expected = await windowState(later.page);
    await later.page.close();

    const { page, log, release, close } = await pageWithHeldModule();
    assert.equal(await focusName(page), 'Text1', `${name}: index.html puts the focus in Text1`);
    await give(page, steps);
    const before = await page.evaluate(() => ({
      boxes: ['Text1', 'Text2', 'Text3', 'Text6'].map((box) => document.getElementById(box).value),
      waiting: [...document.querySelectorAll('[data-waiting]')].map((button) => button.id),
    }));
    assert.deepEqual(before.boxes, shown, `${name}: what typing shows before the module`);
    assert.deepEqual(before.waiting, steps.filter((step) => step.startsWith('click ')).map((step) => step.slice(6)),
      `${name}: a pressed button shows that it waits`);
    release();
    await ready(page);
    await settled(page);
    assert.deepEqual(await windowState(page), expected, name);
    assert.equal(await page.$$eval('[data-waiting]', (waiting) => waiting.length), 0, `${name}: nothing waits any more`);
    assert.deepEqual(log.problems(), [], name);
    await close();
  }
});

test('the page that says the window could not start: a reload button, and Tab as on any page', async () => {
  const { page, log, close } = await pageWithHeldModule({ broken: true });
  assert.deepEqual(await failure(page), { why: 'start', text: '段组没有启动：页面出了故障。请重新载入页面。', visible: true,
    reload: true, reloadFocused: true });
  // The browser's own Tab: from the only control off the page, and round to it again.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), '', 'Tab leaves the button');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'reload', 'Tab comes back to the button');
  assert.deepEqual(await page.evaluate(() => globalThis.tabs()), [false, false]);
  const problems = log.problems();
  assert.ok(problems.some((line) => line.startsWith('console error: DuanZu: the window could not start')), problems);
  assert.deepEqual(problems.filter((line) => /^(page error|policy violation)/.test(line)), []);
  await close();
});

test('a window in index.html that is not the one its table describes fails the start, saying where', async () => {
  // Each row changes one thing of the built site's index.html or page.css.
  const rows = [
    { name: 'a caption', file: 'index.html', from: '>清空</button>', to: '>清 空</button>',
      says: 'the text of <button#Command1> reads "清 空", not "清空"' },
    { name: 'the focus order', file: 'index.html', from: 'id="Text2" tabindex="2"', to: 'id="Text2" tabindex="5"',
      says: '<input#Text2> has tabindex="5", not "2"' },
    { name: 'an accessible name', file: 'index.html', from: 'aria-label="第三个开奖号"', to: 'aria-label="第三个"',
      says: '<input#Text3> has aria-label="第三个", not "第三个开奖号"' },
    { name: 'a place', file: 'page.css', from: '#Form_Dz #Text6 { left: 64px;', to: '#Form_Dz #Text6 { left: 65px;',
      says: '<input#Text6> is placed "left: 65px; top: 40px; width: 289px; height: 20px" in page.css, not ' +
        '"left: 64px; top: 40px; width: 289px; height: 20px"' },
    { name: 'a control left out', file: 'index.html', from: /<button type="button" id="Command3"[^>]*>Command3<\/button>/,
      to: '', says: '<button#Command3> is missing' },
  ];
  const folder = mkdtempSync(join(tmpdir(), 'duanzu-differs-'));
  const own = await serve(folder);
  try {
    for (const { name, file, from, to, says } of rows) {
      cpSync(site, folder, { recursive: true });
      const text = readFileSync(join(site, file), 'utf8');
      assert.ok(typeof from === 'string' ? text.includes(from) : from.test(text), `${name}: the built ${file} holds it`);
      writeFileSync(join(folder, file), text.replace(from, to));
      const context = await chromium.browser.createBrowserContext();
      const page = await newPage(context);
      const log = await watch(page);
      await page.goto(own.url);
      assert.equal((await failure(page)).why, 'start', name);
      const problems = log.problems();
      assert.ok(problems.includes('console error: DuanZu: the window could not start: the window in index.html ' +
        `differs from its table: ${says}`), `${name}: ${problems.join('\n')}`);
      assert.equal(await page.$eval('#Form_Dz', (frame) => frame.checkVisibility()), false, `${name}: no window shown`);
      await context.close();
    }
  } finally {
    await own.stop();
    rmSync(folder, { recursive: true, force: true });
  }
});

test('Enter and Esc press no button, wherever the focus is', async () => {
  const { page, done } = await openPage();
  for (const digit of '123') await key(page, digit);
  for (let i = 0; i < 7; i++) {
    await key(page, 'Tab');
    const focus = await focusName(page);
    for (const name of ['Enter', 'NumpadEnter', 'Escape']) {
      await key(page, name);
      assert.equal(await openBox(page), null, `${name} on ${focus}`);
      assert.deepEqual(await boxes(page), ['1', '2', '3', ''], `${name} on ${focus}`);
      assert.equal(await focusName(page), focus);
    }
  }
  await done();
});

test('the hand-worked draws give their lines; a draw digit without a candidate opens "无法段组！" first', async (t) => {
  for (const run of reference.worked_runs) {
    await t.test(run.name, async () => {
      const { page, done } = await openPage();
      await enterDraw(page, run.draw);
      assert.equal(await focusName(page), 'Command5');
      await page.click('#Command5');
      await settled(page);
      if (run.group_at_message) {
        assert.deepEqual(await openBox(page), { title: '系统提示', text: '无法段组！', warning: false, buttons: ['确定'] });
        assert.equal(await textOf(page, 'Text6'), '', 'the line is written only once the box is closed');
        assert.equal(await page.evaluate(() => document.activeElement.closest('dialog') !== null), true,
          'the keyboard focus is in the box');
        // The page is inert while the box is open: a click on 清空 and a typed digit reach nothing.
        const clear = await page.$eval('#Command1', (button) => {
          const rect = button.getBoundingClientRect();
          return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
        });
        await page.mouse.click(clear.x, clear.y);
        await page.keyboard.press('7');
        assert.deepEqual(await boxes(page), [...run.draw, '']);
        assert.notEqual(await openBox(page), null, 'the box is still open');
        await page.keyboard.press('Enter');
        await settled(page);
      }
      assert.equal(await openBox(page), null, 'no (further) box');
      assert.deepEqual(await boxes(page), [...run.draw, run.line]);
      assert.equal(await focusName(page), 'Command5', 'the focus is back on the button');
      await done();
    });
  }
});

// Chromium's accessibility tree, as a screen reader reads it: role, name,
// description and live setting of every node that has a name.
async function accessibilityTree(page) {
  const { nodes } = await accessibilityNodes(page);
  return nodes.filter((node) => !node.ignored && node.name?.value).map((node) => ({
    role: node.role?.value,
    name: node.name.value,
    description: node.description?.value ?? '',
    live: nodeProperty(node, 'live'),
  }));
}

test('screen readers: every control named and described, the boxes alerts with their text', async () => {
  const { page, done } = await openPage();
  const controls = (await accessibilityTree(page)).filter((node) => ['textbox', 'button'].includes(node.role));
  assert.deepEqual(controls, [
    { role: 'textbox', name: '第一个开奖号', description: '输入后焦点移到第二个开奖号', live: '' },
    { role: 'textbox', name: '第二个开奖号', description: '输入后焦点移到第三个开奖号', live: '' },
    // Chromium folds the two blanks of "段  组" into one in names and descriptions.
    { role: 'textbox', name: '第三个开奖号', description: '输入后焦点移到“段 组”按钮', live: '' },
    { role: 'button', name: '段 组', description: '按三个开奖号算出断组，写入断组结果', live: '' },
    { role: 'button', name: '清空', description: '清空三个开奖号', live: '' },
    { role: 'textbox', name: '断组结果', description: '补数对-开奖组-其余数字', live: '' },
    { role: 'button', name: 'Command3', description: '重算补数对和其余数字，保留上次的开奖组', live: '' },
    // The menu entries below the frame, named without their key hints.
    { role: 'button', name: '断组投注(B)…', description: '按断组结果列出直选、组三、组六投注，算出注数和金额', live: '' },
    { role: 'button', name: '回测(H)…', description: '用历史开奖检验断组：每期的断组在下一期是否成立，与随机开奖的机会对照',
      live: '' },
  ]);
  await enterDraw(page, ['2', '2', '2']);
  await page.click('#Command5');
  await settled(page);
  const alerts = (await accessibilityTree(page)).filter((node) => node.role === 'alertdialog');
  assert.deepEqual(alerts, [{ role: 'alertdialog', name: '系统提示', description: '无法段组！', live: '' }]);
  await page.keyboard.press('Enter');
  await settled(page);
  await done();
});

// What Chromium's accessibility tree holds for a screen reader to announce: the text
// of every node that is page content (not the text a text box holds, which changes
// as its value and is not announced as a live region's change) inside a live region,
// with the region's setting.
async function announced(page) {
  const { nodes, byId } = await accessibilityNodes(page);
  const texts = [];
  for (const node of nodes) {
    if (node.ignored || node.role?.value !== 'StaticText' || nodeProperty(node, 'editable')) continue;
    for (let up = byId.get(node.parentId); up; up = byId.get(up.parentId)) {
      if (up.ignored) break;
      if (nodeProperty(up, 'live') && nodeProperty(up, 'live') !== 'off') {
        texts.push({ text: node.name.value, live: nodeProperty(up, 'live'), region: up.role.value });
        break;
      }
    }
  }
  return texts;
}

test('screen readers: the new line reaches the accessibility tree as a live region\'s text, for each command', async () => {
  const { page, done } = await openPage();
  assert.deepEqual(await announced(page), [], 'nothing to announce at start');
  for (const digit of '123') await key(page, digit);
  assert.deepEqual(await announced(page), [], 'typing announces nothing');
  await key(page, 'Space');
  assert.deepEqual(await announced(page), [{ text: '36-874-01259', live: 'polite', region: 'paragraph' }]);
  // Command3, reached by Tab and pressed by Space, writes a new line: it is announced.
  for (let i = 0; i < 6; i++) await key(page, 'Tab');
  assert.equal(await focusName(page), 'Command3');
  await key(page, 'Space');
  assert.deepEqual(await announced(page), [{ text: '36-874-01245789', live: 'polite', region: 'paragraph' }]);
  // 清空 writes no line: the last one stays.
  await click(page, 'Command1');
  assert.deepEqual(await announced(page), [{ text: '36-874-01245789', live: 'polite', region: 'paragraph' }]);
  // Out of sight: the region draws nothing a sighted user would see twice.
  const drawn = await page.$eval('#spoken', (region) => {
    const rect = region.getBoundingClientRect();
    return rect.width * rect.height;
  });
  assert.ok(drawn <= 1, `the live region covers ${drawn} square pixels`);
  await done();
});

test('清空 empties the three boxes, the focus passing each change on, and ends in Text1; the line stays', async () => {
  const { page, done } = await openPage();
  for (const digit of '123') await key(page, digit);
  await key(page, 'Space');
  await key(page, 'Tab');
  assert.equal(await focusName(page), 'Command1');
  // Every control that takes the focus while the button runs, nested moves included:
  // each box that really changes reports it inside the step that set it.
  await page.evaluate(() => {
    document.addEventListener('focusin', (event) => globalThis.focusTrail.push(event.target.id));
  });
  const trail = async (press) => {
    await page.evaluate(() => { globalThis.focusTrail = []; });
    await press();
    return page.evaluate(() => globalThis.focusTrail);
  };
  assert.deepEqual(await trail(() => key(page, 'Space')), ['Text2', 'Text3', 'Command5', 'Text1']);
  assert.deepEqual(await boxes(page), ['', '', '', '36-874-01259']);
  // With the boxes empty, nothing changes and the focus goes straight to Text1.
  await shiftTab(page);
  assert.equal(await focusName(page), 'Command1');
  assert.deepEqual(await trail(() => key(page, 'Space')), ['Text1']);
  assert.deepEqual(await boxes(page), ['', '', '', '36-874-01259']);
  await done();
});

test('bad input: a report with the warning sign names the box; nothing is lost and the window goes on', async (t) => {
  const rows = [
    ['an empty box', ['1', '', '3'], '第二个开奖号是空的。请输入 -32768 到 32767 之间的整数。'],
    ['no number', ['x', '2', '3'], '第一个开奖号“x”不是整数。请输入 -32768 到 32767 之间的整数。'],
    ['Text2 converted before Text1', ['x', 'y', '3'], '第二个开奖号“y”不是整数。请输入 -32768 到 32767 之间的整数。'],
    ['the sum overflows', ['32767', '1', 'x'], '开奖号之和“1 + 32767”超出了 -32768 到 32767 的范围。'],
    ['a candidate overflows', ['-32768', '0', '0'],
      '第一个开奖号“-32768”太小：9 - (-32768) 超出了 -32768 到 32767 的范围。'],
    ['a decimal point', ['1.5', '2', '3'], '第一个开奖号“1.5”不是整数。请输入 -32768 到 32767 之间的整数。'],
  ];
  for (const [name, draw, report] of rows) {
    await t.test(name, async () => {
      const { page, done } = await openPage();
      await enterDraw(page, draw);
      await click(page, 'Command5');
      const box = await openBox(page);
      assert.deepEqual(box, { title: '段组', text: report, warning: true, buttons: ['确定'] });
      await signDrawn(page);
      await key(page, 'Escape');  // Esc closes the box as its one button does
      assert.equal(await openBox(page), null);
      assert.deepEqual((await boxes(page)).slice(0, 3), draw, 'every box keeps what was typed');
      assert.equal(await focusName(page), 'Command5');
      // Corrected, the draw gives its line.
      await enterDraw(page, ['1', '2', '3']);
      await click(page, 'Command1');
      await enterDraw(page, ['1', '2', '3']);
      await key(page, 'Space');
      assert.equal(await textOf(page, 'Text6'), '36-874-01259');
      await done();
    });
  }
});

test('a megabyte pasted stays whole, moves the focus once and gets a short report', async () => {
  const { page, done } = await openPage();
  await paste(page, '9'.repeat(1 << 20));
  assert.equal(await focusName(page), 'Text2');
  assert.equal((await textOf(page, 'Text1')).length, 1 << 20);
  await paste(page, '2');
  await paste(page, '3');
  await key(page, 'Space');
  const box = await openBox(page);
  assert.equal(box.text, `第一个开奖号“${'9'.repeat(24)}…”超出了 -32768 到 32767 的范围。`);
  await key(page, 'Enter');
  assert.equal((await textOf(page, 'Text1')).length, 1 << 20);
  await done();
});

test('each change by the user moves the focus once: input method, cut, deletion; Text6 sets nothing off', async () => {
  const { page, done } = await openPage();
  const cdp = await page.createCDPSession();
  // While an input method composes, nothing happens; its committed text is one change.
  await cdp.send('Input.imeSetComposition', { text: 'y', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.imeSetComposition', { text: 'yi', selectionStart: 2, selectionEnd: 2 });
  await settled(page);
  assert.equal(await focusName(page), 'Text1', 'no move while composing');
  await cdp.send('Input.insertText', { text: '一' });
  await settled(page);
  assert.equal(await textOf(page, 'Text1'), '一');
  assert.equal(await focusName(page), 'Text2', 'one move when the text is committed');
  // Cut: the whole text of Text2 goes to the clipboard, the focus on to Text3.
  await key(page, '5');
  await click(page, 'Text2');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('KeyX', { commands: ['Cut'] });
  await settled(page);
  assert.equal(await textOf(page, 'Text2'), '');
  assert.equal(await focusName(page), 'Text3');
  // Deleting a box's only character moves the focus on as typing does.
  await key(page, '7');
  await click(page, 'Text3');
  await key(page, 'End');
  await key(page, 'Backspace');
  assert.equal(await textOf(page, 'Text3'), '');
  assert.equal(await focusName(page), 'Command5');
  // The result box takes typing and reacts to nothing.
  await click(page, 'Text6');
  await key(page, '8');
  assert.equal(await textOf(page, 'Text6'), '8');
  assert.equal(await focusName(page), 'Text6');
  assert.equal(await openBox(page), null);
  await done();
});

test('a click beside the controls leaves the focus where it is', async () => {
  const { page, done } = await openPage();
  await key(page, '4');
  for (const target of ['#Label7', '.caption', '.client', 'body']) {
    const point = await page.$eval(target, (element) => {
      const rect = element.getBoundingClientRect();
      return { x: rect.x + 2, y: rect.y + 2 };
    });
    await page.mouse.click(point.x, point.y);
    assert.equal(await focusName(page), 'Text2', `after a click on ${target}`);
  }
  await done();
});

test('the policy: everything from the page\'s own origin (the page asks only its folder), no inline script or style, WebAssembly allowed', async () => {
  const { page, problems } = await openPage();
  const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
  assert.equal(policy, "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
    "img-src 'self'; worker-src 'self'; manifest-src 'self'; connect-src 'self'; object-src 'none'; " +
    "base-uri 'none'; form-action 'none'");
  const requests = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
  assert.ok(requests.length >= 4, 'the page loads its script, module, wasm and styles');
  // The policy allows the whole origin ('self'); the page itself asks only its folder.
  for (const url of requests) assert.ok(url.startsWith(server.url), `${url} comes from the page's folder`);
  // The policy is in force: an inline script does not run.
  const ran = await page.evaluate(() => {
    const script = document.createElement('script');
    script.textContent = 'window.inlineRan = true';
    document.head.append(script);
    return window.inlineRan === true;
  });
  assert.equal(ran, false);
  await waitInNode(() => problems().some((line) => line.startsWith('policy violation: script-src-elem blocked inline')),
    'the report of the refused inline script to reach the test');
  const reported = problems();
  assert.ok(reported.some((line) => line.startsWith('policy violation: script-src-elem blocked inline')), reported);
  assert.deepEqual(reported.filter((line) => !/inline/.test(line)), [], 'nothing else was refused');
  await page.close();
});

// Starts scripts/serve_page.py on a free port for `folder`; resolves to its address
// and a way to stop it.
async function servePage(folder) {
  const child = spawn('python3', [process.env.SERVE_PAGE ?? new URL('../../../scripts/serve_page.py', import.meta.url).pathname,
    '--port', '0', folder], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (chunk) => {
      said += chunk;
      const found = said.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) resolve(found[0]);
    });
    child.on('exit', (code) => reject(new Error(`serve_page.py ended with ${code}`)));
  });
  return { url, stop: () => new Promise((resolve) => { child.once('exit', resolve); child.kill(); }) };
}

test('scripts/serve_page.py sends the page\'s policy as a header, where frame-ancestors keeps other sites from framing it', async () => {
  const own = await servePage(site);
  try {
    const meta = readFile(join(site, 'index.html')).match(/http-equiv="Content-Security-Policy" content="([^"]+)"/)[1];
    for (const file of ['', 'index.html', 'page.js', 'duanzu.wasm']) {
      const response = await fetch(own.url + file);
      assert.equal(response.status, 200, file);
      assert.equal(response.headers.get('content-security-policy'), `${meta}; frame-ancestors 'none'`, file);
    }
    assert.equal((await fetch(own.url + 'duanzu.wasm')).headers.get('content-type'), 'application/wasm');
    // A page of another origin (the tests' server, another port) frames the page: from
    // serve_page.py it is refused; from a server without the header it would load.
    const framer = mkdtempSync(join(tmpdir(), 'duanzu-framer-'));
    const target = `${framer}/frame.html`;
    const framing = await serve(framer);
    try {
      for (const [from, refused] of [[own.url, true], [server.url, false]]) {
        writeFileSync(target, `<!doctype html><iframe src="${from}" width="600" height="300"></iframe>`);
        const context = await chromium.browser.createBrowserContext();
        const page = await newPage(context);
        const log = await watch(page);
        await page.goto(`${framing.url}frame.html`);
        const frame = await (await page.waitForSelector('iframe')).contentFrame();
        if (refused) {
          await waitInNode(() => log.problems().some((line) => /frame-ancestors/.test(line)),
            `the refusal to frame the page from ${from} on the console`);
          const started = await frame.evaluate(() => document.documentElement.hasAttribute('data-ready'))
            .catch(() => false);
          assert.equal(started, false, `framed from ${from}`);
        } else {
          await waitUntil(frame, () => document.documentElement.hasAttribute('data-ready'),
            `the page framed from ${from} to start`);
        }
        await context.close();
      }
    } finally {
      await framing.stop();
      rmSync(framer, { recursive: true, force: true });
    }
  } finally {
    await own.stop();
  }
});

test('the manifest names the page "段组" with its icons, and Chromium finds it installable', async () => {
  // Chromium installs nothing from a private (incognito) context: the browser's own.
  const page = await newPage(chromium.browser.defaultBrowserContext());
  const log = await watch(page);
  await page.goto(server.url);
  await ready(page);
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.name, '段组');
  assert.equal(manifest.short_name, '段组');
  assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ['32x32', '192x192', '512x512']);
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => {
      const image = new Image();
      image.src = src;
      await image.decode();
      return `${image.naturalWidth}x${image.naturalHeight}`;
    }, icon.src);
    assert.equal(size, icon.sizes);
  }
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  assert.deepEqual(log.problems(), []);
  await page.close();
});

test('offline: after one visit the page opens and works with the network off', async () => {
  const own = await serve(site);
  const { page, problems } = await openPage(undefined, own.url);
  await waitUntil(page, () => navigator.serviceWorker.controller !== null, 'the service worker to take charge of the page');
  await own.stop();
  await page.setOfflineMode(true);
  const response = await page.reload();
  assert.equal(response.fromServiceWorker(), true);
  await ready(page);
  for (const digit of '123') await key(page, digit);
  await key(page, 'Space');
  assert.equal(await textOf(page, 'Text1'), '1');
  assert.equal(await textOf(page, 'Text6'), '36-874-01259');
  // The first report after going offline still has its sign.
  await click(page, 'Command1');
  await click(page, 'Command5');
  await signDrawn(page);
  await key(page, 'Enter');
  await page.setOfflineMode(false);
  assert.deepEqual(problems(), [], 'no console error, page error or policy violation');
  await page.browserContext().close();
});

test('a returning visit is answered from the cache without starting the service worker', async () => {
  const own = await serve(site);
  const { page } = await openPage(undefined, own.url);
  await waitUntil(page, () => navigator.serviceWorker.controller !== null, 'the service worker to take charge of the page');
  // Stopped, as after a while away.
  const cdp = await page.createCDPSession();
  await cdp.send('ServiceWorker.enable');
  await cdp.send('ServiceWorker.stopAllWorkers');
  const context = page.browserContext();
  await page.close();
  // Where the browser took each file of the next visit from.
  const sources = new Map();
  const prepare = async (tab) => {
    const network = await tab.createCDPSession();
    network.on('Network.responseReceived', ({ response }) => {
      sources.set(response.url.slice(own.url.length) || './', response.serviceWorkerRouterInfo?.actualSourceType);
    });
    await network.send('Network.enable');
  };
  const tab = await openTab(context, own.url, { prepare, close: async () => { await context.close(); await own.stop(); } });
  await ready(tab.page);
  for (const file of ['./', 'page.css', 'page.js', 'ui.js', 'duanzu.js', 'duanzu.wasm']) {
    assert.equal(sources.get(file), 'cache', `${file}: ${JSON.stringify([...sources])}`);
  }
  await tab.done();
});

test('a narrow screen with a mouse: the whole window scales to the width, its layout unchanged', async () => {
  const { page, done } = await openPage({ width: 360, height: 640 });
  const layout = await page.evaluate(() => {
    const frame = document.getElementById('Form_Dz').getBoundingClientRect();
    const client = document.querySelector('.client').getBoundingClientRect();
    const text6 = document.getElementById('Text6').getBoundingClientRect();
    const scale = client.width / 360;
    return {
      inside: frame.left >= 0 && frame.right <= innerWidth,
      scale,
      text6: [(text6.x - client.x) / scale, (text6.y - client.y) / scale, text6.width / scale, text6.height / scale],
      scrolls: document.scrollingElement.scrollWidth > innerWidth,
    };
  });
  assert.equal(layout.inside, true, 'the window fits the width');
  assert.ok(layout.scale < 1 && layout.scale > 0.9, `scaled by ${layout.scale}`);
  assert.deepEqual(layout.text6.map((value) => Math.round(value)), [64, 40, 289, 20], 'the layout is unchanged');
  assert.equal(layout.scrolls, false);
  assert.equal(await page.$eval('#Text1', (box) => box.inputMode), 'numeric', 'the same page, the same hint');
  await done();
});

// The size of each control's target on the main window, its menu entries included,
// in CSS pixels, and its keyboard hint.
const targets = (page) => page.evaluate(() => {
  const controls = document.querySelectorAll('#Form_Dz .client > input, #Form_Dz .client > button, #Form_Dz .menu > button');
  return Object.fromEntries([...controls].map((control) => {
    const rect = control.getBoundingClientRect();
    return [control.id, { width: rect.width, height: rect.height, keypad: control.inputMode }];
  }));
});

test('a phone, 360 × 640 with touch: every target at least 44 × 44, the keypad for the draw boxes, a draw typed and cut by taps', async () => {
  const { page, done } = await openPage({ width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const seen = await targets(page);
  assert.deepEqual(Object.keys(seen).sort(),
    ['Command1', 'Command3', 'Command5', 'MenuBacktest', 'MenuBets', 'Text1', 'Text2', 'Text3', 'Text6']);
  for (const [name, { width, height }] of Object.entries(seen)) {
    assert.ok(width >= 44 && height >= 44, `${name} is ${width} × ${height}`);
  }
  assert.deepEqual(Object.fromEntries(Object.entries(seen).map(([name, { keypad }]) => [name, keypad])),
    { Text1: 'numeric', Text2: 'numeric', Text3: 'numeric', Command5: '', Command1: '', Text6: '', Command3: '',
      MenuBets: '', MenuBacktest: '' });
  const facts = await page.evaluate(() => {
    const visible = (name) => {
      const rect = document.getElementById(name).getBoundingClientRect();
      const at = document.elementFromPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
      return at !== null && at.id === name && rect.right <= innerWidth;
    };
    return {
      visible: ['Text1', 'Text2', 'Text3', 'Command5', 'Command1', 'Text6', 'Command3'].filter(visible),
      captions: ['Label7', 'Command5', 'Command1', 'Label8', 'Command3'].map((name) => document.getElementById(name).textContent),
      font: getComputedStyle(document.getElementById('Text1')).fontSize,
      zoom: document.getElementById('Form_Dz').style.zoom,
      scrolls: document.scrollingElement.scrollWidth > innerWidth,
    };
  });
  assert.deepEqual(facts.visible, ['Text1', 'Text2', 'Text3', 'Command5', 'Command1', 'Text6'], 'Command3 out of sight');
  assert.deepEqual(facts.captions, ['开奖号：', '段  组', '清空', '断  组：', 'Command3']);
  assert.equal(facts.font, '16px', 'no zoom into a focused box');
  assert.equal(facts.zoom, '', 'not scaled down');
  assert.equal(facts.scrolls, false);
  // The focus order is the desktop's.
  const order = [];
  for (let i = 0; i < 7; i++) {
    await key(page, 'Tab');
    order.push(await focusName(page));
  }
  assert.deepEqual(order, ['Text2', 'Text3', 'Text6', 'Command3', 'Command5', 'Command1', 'Text1']);
  // A draw by taps: a tap on each box, a digit from the keypad, a tap on 段  组.
  for (const [box, digit] of [['Text1', '1'], ['Text2', '2'], ['Text3', '3']]) {
    await page.tap(`#${box}`);
    assert.equal(await focusName(page), box);
    await key(page, digit);
  }
  assert.equal(await focusName(page), 'Command5', 'the third digit carries the focus to 段  组');
  await page.tap('#Command5');
  await settled(page);
  assert.equal(await textOf(page, 'Text6'), '36-874-01259');
  assert.equal(await focusName(page), 'Command5');
  await page.screenshot({ path: join(screenshots, 'page-phone.png') });
  await page.tap('#Command1');
  await settled(page);
  assert.deepEqual(await boxes(page), ['', '', '', '36-874-01259']);
  assert.equal(await focusName(page), 'Text1');
  // A report's one button is a target for a finger too.
  await page.tap('#Command5');
  await settled(page);
  const ok = await page.$eval('dialog[open] .buttons button', (button) => {
    const rect = button.getBoundingClientRect();
    return [rect.width, rect.height];
  });
  assert.ok(ok[0] >= 44 && ok[1] >= 44, `the box's button is ${ok}`);
  await page.tap('dialog[open] .buttons button');
  await settled(page);
  assert.equal(await openBox(page), null);
  await done();
});

test('screenshot of the page after draw 1, 2, 3', async () => {
  const { page, done } = await openPage({ width: 480, height: 160, deviceScaleFactor: 1 });
  for (const digit of '123') await key(page, digit);
  await key(page, 'Space');
  await page.screenshot({ path: join(screenshots, 'page.png') });
  await done();
});

// ---- The bet window "断组投注" ------------------------------------------------

async function ctrlB(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyB');
  await page.keyboard.up('Control');
  await settled(page);
}

// A page on a wide screen with the bet window opened by Ctrl+B, and `typed` pasted
// into its box when given.
async function openBets(typed) {
  const opened = await openPage({ width: 1280, height: 800 });
  await ctrlB(opened.page);
  if (typed !== undefined) await paste(opened.page, typed);
  return opened;
}

// The bet window's texts, and each list's item count (every drawn row says it) and
// the rows it draws, in order.
const betView = (page) => page.evaluate(() => {
  const frame = document.getElementById('Form_Bets');
  if (!frame) return null;
  const text = (name) => {
    const control = document.getElementById(name);
    return control instanceof HTMLTextAreaElement ? control.value : control.textContent;
  };
  const list = (name) => {
    const rows = [...document.querySelectorAll(`#${name} [role=option]:not([hidden])`)]
      .sort((a, b) => Number(a.getAttribute('aria-posinset')) - Number(b.getAttribute('aria-posinset')));
    return { count: rows.length === 0 ? 0 : Number(rows[0].getAttribute('aria-setsize')),
      rows: rows.map((row) => row.textContent) };
  };
  return {
    shown: !frame.hidden,
    input: text('InputBox'),
    groups: text('GroupsNote'),
    status: text('StatusNote'),
    copied: text('CopyNote'),
    separator: text('SeparatorButton'),
    conditions: list('ConditionsList'),
    straight: list('StraightList'),
    group3: list('Group3List'),
    group6: list('Group6List'),
  };
});

const clipboardText = (page) => page.evaluate(() => navigator.clipboard.readText());

const kAskForInput = '请输入三个开奖号（如 1 2 3）或一条断组线（如 36-874-01259）。';

// The expected return of every bet, whatever the plan: 1040 元 for 1 直选 in 1000
// draws, 346 元 for 1 组三 in 1000/3 and 173 元 for 1 组六 in 1000/6, on 2 元.
const kReturn = '每注 2 元的期望回报：直选 52.0%，组三 51.9%，组六 51.9%。无论加什么条件，期望回报都不变。';

// An empty box is a plan of no condition: all 1000 numbers, all 90 组三 and 120 组六
// sets, with 270 and 720 of the 1000 draws.
const kKeepsAll = '没有条件：1000 个号码全部保留。\n直选 1000 注 2000 元，随机开奖中直选的机会 100.0%\n' +
  '组三 90 注 180 元，随机开奖中组三的机会 27.0%\n组六 120 注 240 元，随机开奖中组六的机会 72.0%\n' + kReturn;

// The main window's frame, its menu bar and the bet window's frame, in CSS pixels.
const frames = (page) => page.evaluate(() => {
  const rect = (element) => {
    const box = element.getBoundingClientRect();
    return { left: box.left, top: box.top, right: box.right, bottom: box.bottom };
  };
  const bets = document.getElementById('Form_Bets');
  return {
    main: rect(document.getElementById('Form_Dz')),
    menu: rect(document.getElementById('MenuBets')),
    bets: bets && !bets.hidden ? rect(bets) : null,
  };
});

test('the bet window opens by the button below the window and by Ctrl+B; its close box gives the focus back', async () => {
  const { page, done } = await openPage({ width: 1280, height: 800 });
  // The menu entry: a button below the frame with its caption (no "&") and its key.
  const menu = await page.$eval('#MenuBets', (button) => ({
    text: button.firstChild.textContent,
    key: button.querySelector('.key').textContent,
    visible: button.checkVisibility(),
  }));
  assert.deepEqual(menu, { text: '断组投注(B)…', key: 'Ctrl+B', visible: true });
  const before = await frames(page);
  assert.ok(before.menu.top >= before.main.bottom, 'the button stands below the window frame');
  assert.equal(before.bets, null, 'no bet window yet');

  // By mouse, on an empty result box: the box of the bet window takes the focus,
  // a plan without conditions, which keeps every number.
  await page.click('#MenuBets');
  await settled(page);
  let view = await betView(page);
  assert.equal(view.shown, true);
  assert.equal(await focusName(page), 'InputBox');
  assert.equal(view.input, '');
  assert.equal(view.groups, '');
  assert.equal(view.status, kKeepsAll);
  assert.deepEqual([view.conditions.count, view.straight.count, view.group3.count, view.group6.count],
    [0, 1000, 90, 120]);
  assert.equal(await page.$eval('#Form_Bets .caption .title', (title) => title.textContent), '断组投注');
  const opened = await frames(page);
  assert.ok(opened.bets.top >= opened.menu.bottom, 'the bet window stands below the main window and its button');
  assert.equal(await page.$eval('#Form_Dz', (frame) => frame.hidden), false, 'the main window stays');

  // Its close box hides it and gives the focus back to Text1, which had it.
  await page.click('#Form_Bets .caption .close');
  await settled(page);
  assert.equal((await betView(page)).shown, false);
  assert.equal(await focusName(page), 'Text1');

  // By key, from Text2; the main window's focus and boxes are left as they were.
  await key(page, '1');
  assert.equal(await focusName(page), 'Text2');
  await ctrlB(page);
  assert.equal((await betView(page)).shown, true);
  assert.equal(await focusName(page), 'InputBox');
  // Ctrl+B in the bet window opens it again: its box takes the focus.
  await key(page, 'Tab');
  assert.equal(await focusName(page), 'ConditionsList');
  await ctrlB(page);
  assert.equal(await focusName(page), 'InputBox');
  await page.click('#Form_Bets .caption .close');
  await settled(page);
  assert.equal(await focusName(page), 'Text2');
  assert.deepEqual(await boxes(page), ['1', '', '', '']);
  await done();
});

test('Ctrl+B chooses nothing while a box is open', async () => {
  const { page, done } = await openPage();
  await enterDraw(page, ['2', '2', '2']);
  await page.click('#Command5');
  await settled(page);
  assert.equal((await openBox(page)).text, '无法段组！');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyB');
  await page.keyboard.up('Control');
  await key(page, 'Enter');
  assert.equal(await textOf(page, 'Text6'), '36-72-014589');
  assert.equal(await betView(page), null, 'the key was not kept for later either');
  await ctrlB(page);
  assert.equal((await betView(page)).input, '36-72-014589');
  await done();
});

test('the bet window: captions and pixel places in its client area, its Tab cycle', async () => {
  const rows = [
    // name, element, caption or text, left, top, width, height (pixels at 96 dpi:
    // 15 twips to a pixel); a label's size follows its caption
    ['LabelInput', 'DIV', '断组或条件（每行一个）：', 8, 8],
    ['InputBox', 'TEXTAREA', '', 8, 24, 288, 80],
    ['LabelConditions', 'DIV', '每个条件：', 304, 8],
    ['ConditionsList', 'DIV', '', 304, 24, 288, 80],
    ['SeparatorButton', 'BUTTON', '分隔：换行', 8, 112, 164, 20],
    ['GroupsNote', 'DIV', '', 180, 114, 412, 18],
    ['StatusNote', 'DIV', kKeepsAll, 8, 140, 584, 60],
    ['LabelStraight', 'DIV', '直选', 8, 208],
    ['StraightList', 'DIV', '', 8, 224, 188, 220],
    ['CopyStraight', 'BUTTON', '复制直选', 8, 452, 188, 24],
    ['LabelGroup3', 'DIV', '组三', 206, 208],
    ['Group3List', 'DIV', '', 206, 224, 188, 220],
    ['CopyGroup3', 'BUTTON', '复制组三', 206, 452, 188, 24],
    ['LabelGroup6', 'DIV', '组六', 404, 208],
    ['Group6List', 'DIV', '', 404, 224, 188, 220],
    ['CopyGroup6', 'BUTTON', '复制组六', 404, 452, 188, 24],
    ['CopyNote', 'DIV', '', 8, 484, 584, 18],
  ];
  const { page, done } = await openBets();
  const seen = await page.evaluate((names) => {
    const client = document.querySelector('#Form_Bets .client').getBoundingClientRect();
    const places = names.map(([name, , , , , width]) => {
      const control = document.getElementById(name);
      const rect = control.getBoundingClientRect();
      const row = [name, control.tagName, control.tagName === 'TEXTAREA' ? control.value : control.textContent,
        rect.x - client.x, rect.y - client.y];
      return width === undefined ? row : [...row, rect.width, rect.height];
    });
    return { client: [client.width, client.height], places };
  }, rows);
  assert.deepEqual(seen.client, [600, 510]);
  assert.deepEqual(seen.places.map(([name, tag, , ...place]) => [name, tag, ...place]),
    rows.map(([name, tag, , ...place]) => [name, tag, ...place]));
  // The lists' rows are drawn as they come into view: the lists are empty there.
  assert.deepEqual(seen.places.map(([name, , text]) => [name, text]).filter(([name]) => !name.endsWith('List')),
    rows.map(([name, , text]) => [name, text]).filter(([name]) => !name.endsWith('List')));
  const cycle = [];
  for (let i = 0; i < 9; i++) {
    await key(page, 'Tab');
    cycle.push(await focusName(page));
  }
  assert.deepEqual(cycle, ['ConditionsList', 'SeparatorButton', 'StraightList', 'CopyStraight', 'Group3List',
    'CopyGroup3', 'Group6List', 'CopyGroup6', 'InputBox']);
  await shiftTab(page);
  assert.equal(await focusName(page), 'CopyGroup6');
  await done();
});

test('typing a line or a draw fills the lists, counts, cost and chance', async (t) => {
  // Worked by hand. 36-874-01259 (sizes 2, 3, 5): 6·2·3·5 = 180 numbers take a digit
  // from each group, 820 直选 keep the cut; 120 − 30 = 90 组六, all 90 组三; 82.0 %.
  // The lists start 000 … (034 touches all three), 001 …, 012 013 014 … 019 023.
  // Draw 2, 2, 2 gives 36-72-014589 (sizes 2, 2, 6, its third digit without a
  // candidate): 144 touch, 856 直选, 120 − 24 = 96 组六, 85.6 %. 09--12345678 has
  // an empty draw group: nothing touches three groups.
  const rows = [
    ['a line typed', '36-874-01259', '第一组 36，第二组 874，第三组 01259',
      '直选 820 注 1640 元，组三 90 注 180 元，组六 90 注 180 元，组选共 180 注 360 元\n随机开奖断组成立的机会 82.0%',
      [820, 90, 90], ['000', '001', '002', '003'], ['001', '002', '003', '004'],
      ['012', '013', '014', '015', '016', '017', '018', '019', '023']],
    ['a draw typed with blanks', '1 2 3', '第一组 36，第二组 874，第三组 01259',
      '直选 820 注 1640 元，组三 90 注 180 元，组六 90 注 180 元，组选共 180 注 360 元\n随机开奖断组成立的机会 82.0%',
      [820, 90, 90], ['000', '001', '002', '003'], ['001', '002', '003', '004'], ['012', '013', '014', '015']],
    ['a draw without a candidate for its third digit', '2,2,2', '第一组 36，第二组 72，第三组 014589',
      '无法段组！第三个开奖号找不到可用的数字，开奖组不足三个数字。\n' +
      '直选 856 注 1712 元，组三 90 注 180 元，组六 96 注 192 元，组选共 186 注 372 元\n随机开奖断组成立的机会 85.6%',
      [856, 90, 96], ['000', '001', '002', '003'], ['001', '002', '003', '004'], ['012', '013', '014', '015']],
    ['an empty draw group', '09--12345678', '第一组 09，第二组（空），第三组 12345678',
      '直选 1000 注 2000 元，组三 90 注 180 元，组六 120 注 240 元，组选共 210 注 420 元\n随机开奖断组成立的机会 100.0%',
      [1000, 90, 120], ['000', '001', '002', '003'], ['001', '002', '003', '004'], ['012', '013', '014', '015']],
  ];
  for (const [name, typed, groups, status, counts, straight, group3, group6] of rows) {
    await t.test(name, async () => {
      const { page, done } = await openBets();
      for (const character of typed) await key(page, character === ' ' ? 'Space' : character);
      const view = await betView(page);
      assert.equal(view.input, typed);
      assert.equal(view.groups, groups);
      assert.equal(view.status, status);
      assert.deepEqual([view.straight.count, view.group3.count, view.group6.count], counts);
      assert.deepEqual(view.straight.rows.slice(0, straight.length), straight);
      assert.deepEqual(view.group3.rows.slice(0, group3.length), group3);
      assert.deepEqual(view.group6.rows.slice(0, group6.length), group6);
      // Only the rows in view are drawn: a 220-pixel list of 16-pixel rows.
      assert.ok(view.straight.rows.length <= 15, `${view.straight.rows.length} rows drawn`);
      assert.equal(await focusName(page), 'InputBox', 'typing keeps the focus in the box');
      await done();
    });
  }
});

// ---- Plans: conditions one a line -------------------------------------------

// A plan's status: each kind's bets, cost at 2 元 and the draws that win with its
// list (a 组三 set wins with 3 of the 1000 draws, a 组六 set with 6), then the return.
const planStatus = ([straight, group3, group6]) =>
  `直选 ${straight} 注 ${2 * straight} 元，随机开奖中直选的机会 ${(straight / 10).toFixed(1)}%\n` +
  `组三 ${group3} 注 ${2 * group3} 元，随机开奖中组三的机会 ${(group3 * 3 / 10).toFixed(1)}%\n` +
  `组六 ${group6} 注 ${2 * group6} 元，随机开奖中组六的机会 ${(group6 * 6 / 10).toFixed(1)}%\n` + kReturn;

test('a plan typed under the line: its conditions each with their two figures, the lists of the whole plan', async (t) => {
  const { page, done } = await openPage({ width: 1280, height: 800 });
  for (const digit of '123') await key(page, digit);
  await key(page, 'Space');
  await ctrlB(page);
  assert.equal((await betView(page)).input, '36-874-01259');
  // Typed as a user types it, line by line under the main window's line.
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  const rows = [
    // name, typed on a new line, the box, the groups note, the counts and first bets
    // of 直选, 组三, 组六 (their sums, by hand: 10-18 keeps 615 of the 1000 numbers;
    // the two cuts keep 820 and 784 alone and 658 together, not 0.820 × 0.784 × 1000),
    // and the conditions' figures
    ['two cut lines', '019-456-2378', '36-874-01259\n019-456-2378', '2 个条件，号码要满足每一个。',
      [658, 90, 63], [['000', '001', '002'], ['001', '002', '003'], ['012', '013', '014']],
      ['第 1 行 断组 36-874-01259：单独保留 820 个号码，去掉它多保留 126 个',
        '第 2 行 断组 019-456-2378：单独保留 784 个号码，去掉它多保留 162 个'],
      [cutLine('36-874-01259'), cutLine('019-456-2378')]],
    ['and a sum', '和值 10-18', '36-874-01259\n019-456-2378\n和值 10-18', '3 个条件，号码要满足每一个。',
      [405, 42, 46], [['019', '028', '029'], ['055', '066', '077'], ['019', '028', '029']],
      ['第 1 行 断组 36-874-01259：单独保留 820 个号码，去掉它多保留 96 个',
        '第 2 行 断组 019-456-2378：单独保留 784 个号码，去掉它多保留 84 个',
        '第 3 行 和值 10-18：单独保留 615 个号码，去掉它多保留 253 个'],
      [cutLine('36-874-01259'), cutLine('019-456-2378'), digitSum(10, 18)]],
  ];
  for (const [name, typed, input, groups, counts, firsts, conditions, rules] of rows) {
    await t.test(name, async () => {
      await key(page, 'Enter');
      await page.keyboard.type(typed);
      await settled(page);
      const view = await betView(page);
      assert.equal(view.input, input);
      assert.equal(view.groups, groups);
      assert.equal(view.status, planStatus(counts));
      assert.deepEqual([view.straight.count, view.group3.count, view.group6.count], counts);
      assert.deepEqual([view.straight.rows.slice(0, 3), view.group3.rows.slice(0, 3), view.group6.rows.slice(0, 3)],
        firsts);
      assert.deepEqual(view.conditions.rows, conditions);
      // The same figures worked out apart from the program.
      const apart = worked(rules);
      assert.deepEqual(apart.counts, counts);
      assert.deepEqual(apart.firsts, firsts);
      assert.deepEqual(conditions.map((line) => line.match(/保留 (\d+) 个号码，去掉它多保留 (\d+) 个/).slice(1).map(Number)),
        apart.figures);
      assert.equal(await focusName(page), 'InputBox', 'typing keeps the focus in the box');
    });
  }
  await page.screenshot({ path: join(screenshots, 'page-bets-plan-wide.png') });
  assert.deepEqual(await cutTexts(page), [], 'no text cut');

  // The two cut lines taken out, the sum alone: it keeps 615 and costs 385, which
  // the plan keeps without it (all 1000).
  await page.keyboard.down('Control');
  await page.keyboard.press('Home');
  await page.keyboard.up('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.up('Shift');
  await key(page, 'Backspace');
  const alone = await betView(page);
  assert.equal(alone.input, '和值 10-18');
  assert.equal(alone.groups, '1 个条件，号码要满足每一个。');
  assert.equal(alone.status, planStatus([615, 42, 81]));
  assert.deepEqual(alone.conditions.rows, ['第 1 行 和值 10-18：单独保留 615 个号码，去掉它多保留 385 个']);
  assert.deepEqual(worked([digitSum(10, 18)]).figures, [[615, 385]]);
  assert.deepEqual(alone.straight.rows.slice(0, 4), ['019', '028', '029', '037']);
  await done();
});

test('the bet window reports every change of its box: typed, pasted, deleted, by an input method', async () => {
  const { page, done } = await openBets('杀 4');
  assert.equal((await betView(page)).straight.count, 729, '9 × 9 × 9 numbers without a 4');
  await paste(page, '7');  // 杀 47: 8 × 8 × 8
  assert.equal((await betView(page)).straight.count, 512);
  await key(page, 'Backspace');
  assert.equal((await betView(page)).straight.count, 729);
  // An input method's composition is one change, once it is committed.
  const cdp = await page.createCDPSession();
  await cdp.send('Input.imeSetComposition', { text: '７', selectionStart: 1, selectionEnd: 1 });
  assert.equal((await betView(page)).straight.count, 729, 'nothing while it composes');
  await cdp.send('Input.insertText', { text: '７' });
  await settled(page);
  const view = await betView(page);
  assert.equal(view.input, '杀 4７');
  assert.equal(view.straight.count, 512, 'a full-width digit counts as a digit');
  await done();
});

test('a list is read and moved through by keys: its rows follow, the last is 999', async () => {
  const { page, done } = await openBets('36-874-01259');
  for (let i = 0; i < 3; i++) await key(page, 'Tab');
  assert.equal(await focusName(page), 'StraightList');
  const active = () => page.$eval('#StraightList', (list) => {
    const row = document.getElementById(list.getAttribute('aria-activedescendant'));
    return row ? [row.textContent, row.getAttribute('aria-posinset'), row.getAttribute('aria-selected')] : null;
  });
  assert.deepEqual(await active(), ['000', '1', 'true'], 'the first row is active once the list has the focus');
  await key(page, 'ArrowDown');
  await key(page, 'ArrowDown');
  assert.deepEqual(await active(), ['002', '3', 'true']);
  await key(page, 'End');
  assert.deepEqual(await active(), ['999', '820', 'true']);
  const drawn = await betView(page);
  assert.ok(drawn.straight.rows.includes('999') && !drawn.straight.rows.includes('000'), 'the rows follow the scroll');
  await key(page, 'Home');
  assert.deepEqual(await active(), ['000', '1', 'true']);
  // No key typed into a list changes anything.
  await key(page, '5');
  await key(page, 'Space');
  assert.equal((await betView(page)).input, '36-874-01259');
  assert.equal(await focusName(page), 'StraightList');
  await done();
});

test('the copy buttons put their list on the clipboard, with the separator chosen', async () => {
  const { page, done } = await openBets('36-874-01259');
  await click(page, 'CopyGroup6');
  let copied = await clipboardText(page);
  assert.equal(copied.slice(0, 16), '012\n013\n014\n015\n');
  assert.equal(copied.length, 90 * 4, '90 bets, each ending its line');
  assert.ok(!copied.includes('034'), '034 touches all three groups');
  assert.equal((await betView(page)).copied, '已复制组六 90 注，每行一注。');
  assert.equal(await focusName(page), 'CopyGroup6');

  await click(page, 'SeparatorButton');
  assert.equal((await betView(page)).separator, '分隔：空格');
  await click(page, 'CopyGroup3');
  copied = await clipboardText(page);
  assert.equal(copied.slice(0, 12), '001 002 003 ');
  assert.equal(copied.length, 90 * 4 - 1);
  assert.equal((await betView(page)).copied, '已复制组三 90 注，以空格分隔。');

  // By keyboard: the separator button once more, then Tab to 复制直选 and Space.
  await click(page, 'SeparatorButton');
  assert.equal((await betView(page)).separator, '分隔：逗号');
  await key(page, 'Tab');
  await key(page, 'Tab');
  assert.equal(await focusName(page), 'CopyStraight');
  await key(page, 'Space');
  copied = await clipboardText(page);
  assert.equal(copied.slice(0, 12), '000,001,002,');
  assert.equal(copied.length, 820 * 4 - 1);
  assert.ok(copied.endsWith(',998,999'));
  assert.equal((await betView(page)).copied, '已复制直选 820 注，以逗号分隔。');
  await done();
});

test('a copy the browser\'s clipboard refuses goes through a selection; one nothing takes is reported', async () => {
  const { page, done } = await openBets('1 2 3');
  await page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
  });
  await click(page, 'CopyGroup3');
  const copied = await clipboardText(page);
  assert.equal(copied.slice(0, 8), '001\n002\n');
  assert.equal(copied.length, 90 * 4);
  assert.equal((await betView(page)).copied, '已复制组三 90 注，每行一注。');
  assert.equal(await focusName(page), 'CopyGroup3', 'the focus is back on the button');

  // Neither way takes: the report says so, and the note still tells the last copy.
  await page.evaluate(() => { document.execCommand = () => false; });
  await click(page, 'CopyGroup6');
  assert.deepEqual(await openBox(page), { title: '断组投注', warning: true, buttons: ['确定'],
    text: '这一步没有完成，出现了意外的错误：浏览器没有让页面把文本放到剪贴板上' });
  await signDrawn(page);
  await key(page, 'Enter');
  assert.equal(await openBox(page), null);
  assert.equal((await betView(page)).copied, '已复制组三 90 注，每行一注。');
  assert.equal(await focusName(page), 'CopyGroup6');
  await done();
});

test('bad input in the bet window: kept as typed, the sentence shown, no bets, no box', async (t) => {
  const rows = [
    ['a letter in a line', '36-874-0125x', '断组线第三组里的“x”不是数字，断组线只能有数字和“-”。'],
    ['a digit twice', '36-874-012559', '数字 5 在断组线里出现了 2 次，0 到 9 每个数字只能出现一次。'],
    ['two digits of a draw', '1 2', '“1 2”里有 2 个数字，开奖号要三个数字。' + kAskForInput],
    ['a megabyte of digits', '7'.repeat(1 << 20),
      `“${'7'.repeat(24)}…”里有 1048576 个数字，开奖号要三个数字。` + kAskForInput],
  ];
  for (const [name, typed, sentence] of rows) {
    await t.test(name, async () => {
      const { page, done } = await openBets(typed);
      const view = await betView(page);
      assert.equal(view.input, typed, 'the box keeps everything');
      assert.equal(view.status, sentence);
      assert.equal(view.groups, '');
      assert.deepEqual([view.straight.count, view.group3.count, view.group6.count], [0, 0, 0]);
      assert.equal(await openBox(page), null);
      // The window goes on: the box emptied and a draw typed gives the bets.
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyA');
      await page.keyboard.up('Control');
      await paste(page, '１ ２ ３');  // full-width digits count as digits
      assert.equal((await betView(page)).straight.count, 820);
      await done();
    });
  }
});

test('closed and opened again, the bet window follows the result box', async () => {
  const { page, done } = await openPage({ width: 1280, height: 800 });
  for (const digit of '123') await key(page, digit);
  await key(page, 'Space');
  await ctrlB(page);
  let view = await betView(page);
  assert.equal(view.input, '36-874-01259');
  assert.equal(view.straight.count, 820);
  // Typed over in the bet window; the main window's line stays.
  await paste(page, '0');
  assert.equal((await betView(page)).input, '36-874-012590');
  await page.click('#Form_Bets .caption .close');
  await settled(page);
  assert.equal(await focusName(page), 'Command5', 'the focus is back where it was');
  assert.equal(await textOf(page, 'Text6'), '36-874-01259');

  // A new draw: the bet window opens on its line.
  await click(page, 'Command1');
  for (const digit of '000') await key(page, digit);
  await key(page, 'Space');
  assert.equal(await textOf(page, 'Text6'), '09-145-23678');
  await ctrlB(page);
  view = await betView(page);
  assert.equal(view.input, '09-145-23678');
  assert.equal(view.groups, '第一组 09，第二组 145，第三组 23678');
  assert.equal(view.copied, '');
  await page.click('#Form_Bets .caption .close');
  await settled(page);

  // A line typed into the result box by hand, with an empty draw group.
  await click(page, 'Text6');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await paste(page, '09--12345678');
  await page.click('#MenuBets');
  await settled(page);
  view = await betView(page);
  assert.equal(view.input, '09--12345678');
  assert.deepEqual([view.straight.count, view.group3.count, view.group6.count], [1000, 90, 120]);
  await done();
});

test('F6 moves between the two windows, each keeping the control that had its focus', async () => {
  const { page, done } = await openPage();
  await key(page, '4');
  await ctrlB(page);
  await key(page, 'Tab');
  assert.equal(await focusName(page), 'ConditionsList');
  await key(page, 'F6');
  assert.equal(await focusName(page), 'Text2');
  await key(page, 'Tab');
  assert.equal(await focusName(page), 'Text3', 'Tab goes round the main window');
  await key(page, 'F6');
  assert.equal(await focusName(page), 'ConditionsList');
  await done();
});

test('screen readers: the bet window as a group with its named box, lists, copy buttons and live notes', async () => {
  const { page, done } = await openPage();
  await ctrlB(page);
  await paste(page, '36-874-01259');
  const { nodes, byId } = await accessibilityNodes(page);
  const shown = (node) => ({ role: node.role?.value, name: node.name?.value ?? '',
    description: node.description?.value ?? '', live: nodeProperty(node, 'live') });
  const windowNode = nodes.find((node) => node.role?.value === 'group' && node.name?.value === '断组投注');
  assert.ok(windowNode, 'the window is a group named by its caption');
  // Every named node inside the bet window, in order, and each list's options.
  const inside = [];
  const options = {};
  const walk = (node, list) => {
    if (!node.ignored && node.role?.value === 'option') (options[list] ??= []).push(node.name.value);
    else if (!node.ignored && node.name?.value && node.role?.value !== 'StaticText' &&
      node.role?.value !== 'InlineTextBox') inside.push(shown(node));
    for (const child of node.childIds ?? []) walk(byId.get(child), node.role?.value === 'listbox' ? node.name.value : list);
  };
  for (const child of windowNode.childIds) walk(byId.get(child), '');
  assert.deepEqual(inside, [
    { role: 'button', name: '关闭', description: '', live: '' },
    { role: 'textbox', name: '断组或条件', live: '',
      description: '每行一个条件：断组（如 36-874-01259）、开奖号（如 1 2 3），或和值、跨度、胆、杀等，投注随之更新' },
    { role: 'listbox', name: '每个条件：', description: '每个条件单独保留多少个号码，去掉它又多保留多少个', live: '' },
    { role: 'button', name: '分隔：换行', description: '复制时投注之间的分隔：换行、空格或逗号，按一下换一种', live: '' },
    { role: 'note', name: '三组数字', description: '', live: '' },
    { role: 'status', name: '注数和机会', description: '', live: 'polite' },
    { role: 'listbox', name: '直选', description: '条件保留的直选投注，从小到大', live: '' },
    { role: 'button', name: '复制直选', description: '把直选投注复制到剪贴板', live: '' },
    { role: 'listbox', name: '组三', description: '条件保留的组三投注，从小到大', live: '' },
    { role: 'button', name: '复制组三', description: '把组三投注复制到剪贴板', live: '' },
    { role: 'listbox', name: '组六', description: '条件保留的组六投注，从小到大', live: '' },
    { role: 'button', name: '复制组六', description: '把组六投注复制到剪贴板', live: '' },
    { role: 'status', name: '复制结果', description: '', live: 'polite' },
  ]);
  const box = nodes.find((node) => node.role?.value === 'textbox' && node.name?.value === '断组或条件');
  assert.equal(nodeProperty(box, 'multiline'), true, 'the box takes a condition a line');
  assert.deepEqual(options['每个条件：'], ['第 1 行 断组 36-874-01259：单独保留 820 个号码，去掉它多保留 180 个']);
  assert.deepEqual(options['直选'].slice(0, 3), ['000', '001', '002']);
  assert.deepEqual(options['组三'].slice(0, 3), ['001', '002', '003']);
  assert.deepEqual(options['组六'].slice(0, 3), ['012', '013', '014']);
  // Each option says its place among all, which a screen reader reads out.
  assert.deepEqual(await page.$eval('#Group6List [role=option]', (row) =>
    [row.getAttribute('aria-posinset'), row.getAttribute('aria-setsize')]), ['1', '90']);
  const menu = nodes.find((node) => node.role?.value === 'button' && node.name?.value === '断组投注(B)…');
  assert.equal(nodeProperty(menu, 'keyshortcuts'), 'Control+B');
  await done();
});

test('screenshot of the bet window for draw 1, 2, 3, and with a plan of three lines', async () => {
  const { page, done } = await openPage({ width: 640, height: 720, deviceScaleFactor: 1 });
  for (const digit of '123') await key(page, digit);
  await key(page, 'Space');
  await ctrlB(page);
  await page.screenshot({ path: join(screenshots, 'page-bets.png') });
  await paste(page, '\n019-456-2378\n和值 10-18');
  assert.equal((await betView(page)).straight.count, 405);
  await page.screenshot({ path: join(screenshots, 'page-bets-plan.png') });
  await done();
});

// Every target of the window `name` (its controls that take the focus or a click,
// and its close box) with its size in CSS pixels, and the size of the text of each
// of its controls and labels.
const fingerTargets = (page, name) => page.evaluate((id) => {
  const frame = document.getElementById(id);
  const targets = [...frame.querySelectorAll('.client > :is(button, input, textarea, .list, .table, canvas), .close')];
  return {
    targets: Object.fromEntries(targets.map((target) => {
      const rect = target.getBoundingClientRect();
      return [target.id || 'close', [rect.width, rect.height]];
    })),
    fonts: [...new Set([...frame.querySelectorAll('.client > :not(canvas)')].map((control) =>
      getComputedStyle(control).fontSize))],
    zoom: frame.style.zoom,
    scrolls: document.scrollingElement.scrollWidth > innerWidth,
    // The controls from the top, as the eye reads them: the focus order, row by row.
    order: [...frame.querySelectorAll('.client > [tabindex]:not([tabindex="-1"])')]
      .sort((a, b) => a.tabIndex - b.tabIndex)
      .map((control) => [control.id, control.getBoundingClientRect().top]),
  };
}, name);

test('a phone, 360 × 640 with touch: the bet window laid out for fingers, scrolled by touch, no key hint, no text cut',
  async () => {
    const { page, done } = await openPage({ width: 360, height: 640, isMobile: true, hasTouch: true,
      deviceScaleFactor: 2 });
    // No key to press on a phone: the menu entries show no key hint, which a screen
    // reader still hears of.
    assert.deepEqual(await page.$$eval('.menu .key', (hints) => hints.map((hint) => hint.checkVisibility())), [false]);
    assert.equal(await page.$eval('#MenuBets', (item) => item.getAttribute('aria-keyshortcuts')), 'Control+B');
    for (const [box, digit] of [['Text1', '1'], ['Text2', '2'], ['Text3', '3']]) {
      await page.tap(`#${box}`);
      await key(page, digit);
    }
    await page.tap('#Command5');
    await settled(page);
    await page.tap('#MenuBets');
    await settled(page);
    assert.equal(await focusName(page), 'InputBox');
    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    await page.keyboard.up('Control');
    await paste(page, '\n019-456-2378\n和值 10-18');
    assert.equal((await betView(page)).straight.count, 405);

    const seen = await fingerTargets(page, 'Form_Bets');
    assert.deepEqual(Object.keys(seen.targets).sort(), ['ConditionsList', 'CopyGroup3', 'CopyGroup6', 'CopyStraight',
      'Group3List', 'Group6List', 'InputBox', 'SeparatorButton', 'StraightList', 'close']);
    for (const [name, [width, height]] of Object.entries(seen.targets)) {
      assert.ok(width >= 44 && height >= 44, `${name} is ${width} × ${height}`);
    }
    assert.deepEqual(seen.fonts, ['16px'], 'the text at 16 pixels');
    assert.equal(seen.zoom, '', 'not scaled down');
    assert.equal(seen.scrolls, false, 'nothing beyond the width');
    for (let i = 1; i < seen.order.length; i++) {
      assert.ok(seen.order[i][1] >= seen.order[i - 1][1], `${seen.order[i][0]} stands below ${seen.order[i - 1][0]}`);
    }
    assert.deepEqual(await cutTexts(page), [], 'no text cut');

    // A list scrolls under a finger, and draws the rows that come into view.
    await swipeUp(page, 'StraightList');
    await waitUntil(page, () => !document.querySelector('#StraightList [aria-posinset="1"]:not([hidden])'),
      'the first row of 直选 to scroll out of view');
    assert.ok((await betView(page)).straight.rows.length > 0, 'rows in view are drawn');
    await page.$eval('#Form_Bets', (frame) => frame.scrollIntoView());
    await page.screenshot({ path: join(screenshots, 'page-bets-phone.png') });
    // The main window's layout for fingers is as it was.
    assert.deepEqual(await cutTexts(page), [], 'no text cut');
    await page.tap('#Form_Bets .caption .close');
    await settled(page);
    assert.equal(await focusName(page), 'Command5');
    await done();
  });

test('no text is cut at the desktop\'s size: the main window and the bet window with a plan', async () => {
  const { page, done } = await openBets('36-874-01259\n019-456-2378\n和值 10-18');
  assert.equal((await betView(page)).straight.count, 405);
  assert.deepEqual(await cutTexts(page), []);
  await done();
});
