// The page in Chromium against the in-memory window: the random user sessions that
// the Qt and Win32 tests replay, each on a freshly loaded page, with real keyboard,
// clipboard and mouse input, compared after every step (the four boxes, the focus,
// the boxes shown with title, text and warning sign, the bet window's texts, lists
// and each condition's figures, the back-test window's texts (its plan and its
// charts' note among them), table and list of unread lines, and what a copy button
// put on the clipboard). The bet window opens with Ctrl+B, the back-test window by
// its menu entry's button; each closes by its close box. A chart is clicked where no
// period stands (its left margin) and its keys are real keys. Every session starts
// with nothing kept in the page's storage; every question is cancelled.
//   REFERENCE=.../reference.json SITE=.../site node --test sessions.test.mjs
//   DUANZU_SESSIONS=N replays only the first N sessions.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, watch, ready, site, readFile, kPatience, newPage } from './browser.mjs';

const reference = JSON.parse(readFile(process.env.REFERENCE));
const wanted = process.env.DUANZU_SESSIONS ?? String(reference.sessions.length);
if (!/^[1-9][0-9]*$/.test(wanted)) throw new Error(`DUANZU_SESSIONS is no positive number: "${wanted}"`);
const sessions = reference.sessions.slice(0, Number(wanted));

let server;
let chromium;
before(async () => {
  server = await serve(site);
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  await server?.stop();
});

const inBox = (page) => page.evaluate(() => ['INPUT', 'TEXTAREA'].includes(document.activeElement?.tagName));
const inArea = (page) => page.evaluate(() => document.activeElement?.tagName === 'TEXTAREA');

// A character no key of a US keyboard gives (the full-width digit) comes, in a box, as
// an input method commits it: a composition, then the committed text. On a button no
// input method composes; there it is a key event that carries the character.
async function typeCharacter(page, cdp, character) {
  if (character === ' ') return page.keyboard.press('Space');
  if (character.charCodeAt(0) < 0x80) return page.keyboard.press(character);
  if (await inBox(page)) {
    await cdp.send('Input.imeSetComposition', { text: character, selectionStart: 1, selectionEnd: 1 });
    return cdp.send('Input.insertText', { text: character });
  }
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: character, text: character });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
}

// Clicks the centre of what `selector` finds, where it is now: the main window
// moves up while the bet window stands below it.
async function clickCentre(page, selector) {
  const point = await page.$eval(selector, (control) => {
    const rect = control.getBoundingClientRect();
    return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
  });
  await page.mouse.click(point.x, point.y);
}

// The reference types at the end of a box, while a real box types where a click or
// Tab (which selects the whole text) left the caret: End first, in a box only (in a
// list it moves to the last row), Ctrl+End in a text area.
async function toEnd(page) {
  if (await inArea(page)) {
    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    return page.keyboard.up('Control');
  }
  if (await inBox(page)) await page.keyboard.press('End');
}

// A blank on the focused button that opens a file opens the page's file dialog,
// which the user cancels, as the in-memory window does.
async function pressOpenFile(page) {
  const chooser = page.waitForFileChooser({ timeout: kPatience });
  await page.keyboard.press('Space');
  const dialog = await chooser.catch((error) => {
    throw new Error(`gave up waiting for the file dialog: ${error.message}`);
  });
  await dialog.cancel();
}

// The keys of a chart as the reference names them.
const kChartKeys = { left: 'ArrowLeft', right: 'ArrowRight', home: 'Home', end: 'End' };

// A click on a chart gives it the focus: at its left margin, where no period stands,
// so that the pointer names none, as the reference's click does not; the mouse then
// leaves it, as it leaves a chart that is not being read.
async function clickChart(page, name) {
  const point = await page.$eval(`#${name}`, (chart) => {
    const rect = chart.getBoundingClientRect();
    return { x: rect.x + 20 * (rect.width / chart.clientWidth), y: rect.y + rect.height / 2 };
  });
  await page.mouse.click(point.x, point.y);
  await page.mouse.move(1, 1);
}

async function perform(page, cdp, action) {
  switch (action.kind) {
    case 'type':
      if (action.text === ' ' && await page.evaluate(() => document.activeElement?.id === 'OpenFileButton')) {
        return pressOpenFile(page);
      }
      await toEnd(page);
      return typeCharacter(page, cdp, action.text);
    case 'paste':
      await toEnd(page);
      await page.evaluate((text) => navigator.clipboard.writeText(text), action.text);
      return page.keyboard.press('KeyV', { commands: ['Paste'] });
    case 'backspace':
      await toEnd(page);
      return page.keyboard.press('Backspace');
    case 'tab': return page.keyboard.press('Tab');
    case 'shift_tab':
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      return page.keyboard.up('Shift');
    case 'enter':
      if (await inArea(page)) await toEnd(page);
      return page.keyboard.press('Enter');
    case 'escape': return page.keyboard.press('Escape');
    case 'click':
      if (['RecordChart', 'TrendChart'].includes(action.control)) return clickChart(page, action.control);
      return clickCentre(page, `#${action.control}`);
    // A key on the focused chart; with the focus elsewhere the action is no key at all.
    case 'chart_key':
      if (!await page.evaluate(() => document.activeElement instanceof HTMLCanvasElement)) return undefined;
      return page.keyboard.press(kChartKeys[action.text]);
    case 'open_bets':
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyB');
      return page.keyboard.up('Control');
    case 'close_bets': return clickCentre(page, '#Form_Bets .caption .close');
    case 'open_backtest': return clickCentre(page, '#MenuBacktest');
    case 'close_backtest': return clickCentre(page, '#Form_Backtest .caption .close');
    default: throw new Error(`unknown action ${action.kind}`);
  }
}

const kCopyButtons = ['CopyStraight', 'CopyGroup3', 'CopyGroup6'];

// Once the windows have handled the step (its charts painted), or show a box: the
// four boxes, the focus, the bet window (null before it first opens: the page makes
// it then) with its texts, each list's item count and first row and every item of
// its conditions, and the open box with the centre of its button.
const look = (page) => page.evaluate(async (patience) => {
  const done = () => document.querySelector('dialog[open]') || !document.querySelector('[aria-busy]');
  for (const start = performance.now(); !done();) {
    if (performance.now() - start > patience) {
      throw new Error(`gave up after ${patience / 1000} s waiting for the windows to settle or show a box`);
    }
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  const texts = {};
  for (const name of ['Text1', 'Text2', 'Text3', 'Text6']) texts[name] = document.getElementById(name).value;
  const focused = document.activeElement;
  const focus = focused && focused.closest('.client') ? focused.id : '';
  let bets = null;
  const frame = document.getElementById('Form_Bets');
  if (frame) {
    // A list says its item count on each row it draws; the first row is drawn
    // while the list is scrolled to the top, which no step here changes.
    const list = (name) => {
      const rows = [...document.querySelectorAll(`#${name} [role=option]:not([hidden])`)];
      const first = rows.find((row) => row.getAttribute('aria-posinset') === '1');
      const count = rows.length === 0 ? 0 : Number(rows[0].getAttribute('aria-setsize'));
      return { count, first: count === 0 ? '' : first?.textContent ?? '(not drawn)' };
    };
    // Every item of a list: its rows are drawn as they come into view, so the list
    // is scrolled through a view at a time and back to where it was.
    const everyItem = async (name) => {
      const box = document.getElementById(name);
      const drawn = () => [...box.querySelectorAll('[role=option]:not([hidden])')];
      const count = drawn().length === 0 ? 0 : Number(drawn()[0].getAttribute('aria-setsize'));
      const items = new Map();
      const frameDone = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      const was = box.scrollTop;
      for (let at = 0; items.size < count && at <= box.scrollHeight; at += Math.max(1, box.clientHeight - 4)) {
        if (box.scrollTop !== at) {
          box.scrollTop = at;
          await frameDone();
        }
        for (const row of drawn()) items.set(Number(row.getAttribute('aria-posinset')), row.textContent);
      }
      if (box.scrollTop !== was) {
        box.scrollTop = was;
        await frameDone();
      }
      return Array.from({ length: count }, (_, i) => items.get(i + 1) ?? '(not drawn)');
    };
    const read = (name) => {
      const control = document.getElementById(name);
      return control instanceof HTMLTextAreaElement ? control.value : control.textContent;
    };
    bets = {
      shown: !frame.hidden,
      texts: Object.fromEntries(['InputBox', 'GroupsNote', 'StatusNote', 'CopyNote', 'SeparatorButton']
        .map((name) => [name, read(name)])),
      lists: Object.fromEntries(['StraightList', 'Group3List', 'Group6List'].map((name) => [name, list(name)])),
      conditions: await everyItem('ConditionsList'),
    };
  }
  // The back-test window likewise; its table says its row count (the header is one
  // of them), and its first row is drawn while it is scrolled to the top.
  let backtest = null;
  const backtestFrame = document.getElementById('Form_Backtest');
  if (backtestFrame) {
    const table = document.querySelector('#RowsTable table');
    const drawn = [...table.querySelectorAll('tbody tr:not(.spacer):not([hidden])')];
    const first = drawn.find((row) => row.getAttribute('aria-rowindex') === '2');
    const rows = Number(table.getAttribute('aria-rowcount')) - 1;
    const skippedRows = [...document.querySelectorAll('#SkippedList [role=option]:not([hidden])')];
    const skipped = skippedRows.length === 0 ? 0 : Number(skippedRows[0].getAttribute('aria-setsize'));
    const firstSkipped = skippedRows.find((row) => row.getAttribute('aria-posinset') === '1');
    backtest = {
      shown: !backtestFrame.hidden,
      texts: {
        HistoryBox: document.getElementById('HistoryBox').value,
        OrderButton: document.getElementById('OrderButton').textContent,
        SummaryNote: document.getElementById('SummaryNote').textContent,
        StoreNote: document.getElementById('StoreNote').textContent,
        PlanBox: document.getElementById('PlanBox').value,
        ChartNote: document.getElementById('ChartNote').textContent,
      },
      rows,
      first_row: rows === 0 ? '' : first ? [...first.cells].map((cell) => cell.textContent).join('\t') : '(not drawn)',
      skipped,
      first_skipped: skipped === 0 ? '' : firstSkipped?.textContent ?? '(not drawn)',
    };
  }
  const box = document.querySelector('dialog[open]');
  if (!box) return { texts, focus, bets, backtest, box: null };
  const buttons = [...box.querySelectorAll('button')];
  const centre = (button) => {
    const rect = button.getBoundingClientRect();
    return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
  };
  return {
    texts,
    focus,
    bets,
    backtest,
    box: {
      title: box.querySelector('.caption .title').textContent,
      text: box.querySelector('.text').textContent,
      warning: box.querySelector('.sign') !== null,
      buttons: buttons.map((button) => button.textContent),
      centres: buttons.map(centre),
    },
  };
}, kPatience);

// What the user sees after the step; every box the step opens is read and closed
// with a click on its button, as a user would: a question (two buttons) with its
// second, which cancels, as the in-memory window's user does, and read as that
// window keeps it, its buttons' captions after its text ("… [替换/取消]"). After a
// click on a copy button, what it put on the clipboard.
async function observe(page, action) {
  const dialogs = [];
  for (;;) {
    const seen = await look(page);
    if (!seen.box) {
      const copy = action.kind === 'click' && ((kCopyButtons.includes(action.control) && seen.bets?.shown) ||
        (action.control === 'CopyButton' && seen.backtest?.shown));
      const copied = copy ? await page.evaluate(() => navigator.clipboard.readText()) : '';
      return { texts: seen.texts, focus: seen.focus, dialogs, bets: seen.bets, backtest: seen.backtest, copied };
    }
    const question = seen.box.buttons.length === 2;
    if (!question) assert.deepEqual(seen.box.buttons, ['确定'], 'a box has one button, "确定"');
    const text = question ? `${seen.box.text} [${seen.box.buttons.join('/')}]` : seen.box.text;
    dialogs.push({ title: seen.box.title, text, warning: seen.box.warning });
    const { x, y } = seen.box.centres.at(-1);
    await page.mouse.click(x, y);
  }
}

const describe = (steps, upTo) =>
  steps.slice(0, upTo).map(({ action }, i) =>
    `  ${i + 1}. ${action.kind}${action.text !== undefined ? ` ${JSON.stringify(action.text)}` : ''}` +
    `${action.control ? ` ${action.control}` : ''}`).join('\n');

test(`${sessions.length} random sessions match the in-memory window step by step`, async (t) => {
  const context = await chromium.browser.createBrowserContext();
  await context.overridePermissions(server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const page = await newPage(context);
  await page.setViewport({ width: 1024, height: 768 });
  const log = await watch(page);
  const cdp = await page.createCDPSession();
  let steps = 0;
  let dialogs = 0;
  let betSteps = 0;
  let backtestSteps = 0;
  for (const session of sessions) {
    await page.goto(server.url);
    await ready(page);
    // Nothing is read from the storage before the back-test window first opens.
    await page.evaluate(() => new Promise((resolve, reject) => {
      localStorage.clear();
      const request = indexedDB.deleteDatabase('duanzu:/');
      request.onsuccess = resolve;
      request.onerror = () => reject(request.error);
    }));
    for (const [index, step] of session.steps.entries()) {
      await perform(page, cdp, step.action);
      const seen = await observe(page, step.action);
      assert.deepEqual(seen, step.expected,
        `session ${session.seed}, step ${index + 1}: the page differs from the in-memory window\n` +
        `script so far:\n${describe(session.steps, index + 1)}`);
      steps += 1;
      dialogs += seen.dialogs.length;
      betSteps += seen.bets?.shown ? 1 : 0;
      backtestSteps += seen.backtest?.shown ? 1 : 0;
    }
  }
  assert.deepEqual(log.problems(), [], 'no console error, page error or policy violation');
  t.diagnostic(`${sessions.length} sessions, ${steps} steps (${betSteps} with the bet window open, ` +
    `${backtestSteps} with the back-test window open), ` +
    `${dialogs} boxes read and closed`);
  await context.close();
});
