// The page in Chromium against the in-memory window: the random user sessions that
// the Qt and Win32 tests replay, each on a freshly loaded page, with real keyboard,
// clipboard and mouse input, compared after every step (the four boxes, the focus,
// the boxes shown with title, text and warning sign).
//   REFERENCE=.../reference.json SITE=.../site node --test sessions.test.mjs
//   DUANZU_SESSIONS=N replays only the first N sessions.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, watch, ready, site, readFile } from './browser.mjs';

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

const inBox = (page) => page.evaluate(() => document.activeElement?.tagName === 'INPUT');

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

// The centre of each control the mouse can reach, in the page's coordinates.
const centres = (page) => page.evaluate(() => {
  const points = {};
  for (const control of document.querySelectorAll('.client > input, .client > button')) {
    const rect = control.getBoundingClientRect();
    points[control.id] = { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
  }
  return points;
});

// The reference types at the end of a box, while a real box types where a click or
// Tab (which selects the whole text) left the caret: End first, which on a button
// does nothing.
async function perform(page, cdp, points, action) {
  switch (action.kind) {
    case 'type':
      await page.keyboard.press('End');
      return typeCharacter(page, cdp, action.text);
    case 'paste':
      await page.keyboard.press('End');
      await page.evaluate((text) => navigator.clipboard.writeText(text), action.text);
      return page.keyboard.press('KeyV', { commands: ['Paste'] });
    case 'backspace':
      await page.keyboard.press('End');
      return page.keyboard.press('Backspace');
    case 'tab': return page.keyboard.press('Tab');
    case 'shift_tab':
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      return page.keyboard.up('Shift');
    case 'enter': return page.keyboard.press('Enter');
    case 'escape': return page.keyboard.press('Escape');
    case 'click': return page.mouse.click(points[action.control].x, points[action.control].y);
    default: throw new Error(`unknown action ${action.kind}`);
  }
}

// Once the window has handled the step, or shows a box: the four boxes, the focus,
// and the open box with the centre of its button.
const look = (page) => page.evaluate(async () => {
  const done = () => document.querySelector('dialog[open]') || !document.querySelector('[aria-busy]');
  for (let waited = 0; !done(); waited += 1) {
    if (waited > 5000) throw new Error('the window neither settles nor shows a box');
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  const texts = {};
  for (const name of ['Text1', 'Text2', 'Text3', 'Text6']) texts[name] = document.getElementById(name).value;
  const focused = document.activeElement;
  const focus = focused && focused.closest('.client') ? focused.id : '';
  const box = document.querySelector('dialog[open]');
  if (!box) return { texts, focus, box: null };
  const buttons = [...box.querySelectorAll('button')];
  const rect = buttons[0].getBoundingClientRect();
  return {
    texts,
    focus,
    box: {
      title: box.querySelector('.caption .title').textContent,
      text: box.querySelector('.text').textContent,
      warning: box.querySelector('.sign') !== null,
      buttons: buttons.map((button) => button.textContent),
      x: rect.x + rect.width / 2,
      y: rect.y + rect.height / 2,
    },
  };
});

// What the user sees after the step; every box the step opens is read and closed
// with a click on its button, as a user would.
async function observe(page) {
  const dialogs = [];
  for (;;) {
    const seen = await look(page);
    if (!seen.box) return { texts: seen.texts, focus: seen.focus, dialogs };
    assert.deepEqual(seen.box.buttons, ['确定'], 'a box has one button, "确定"');
    dialogs.push({ title: seen.box.title, text: seen.box.text, warning: seen.box.warning });
    await page.mouse.click(seen.box.x, seen.box.y);
  }
}

const describe = (steps, upTo) =>
  steps.slice(0, upTo).map(({ action }, i) =>
    `  ${i + 1}. ${action.kind}${action.text !== undefined ? ` ${JSON.stringify(action.text)}` : ''}` +
    `${action.control ? ` ${action.control}` : ''}`).join('\n');

test(`${sessions.length} random sessions match the in-memory window step by step`, async (t) => {
  const context = await chromium.browser.createBrowserContext();
  await context.overridePermissions(server.url, ['clipboard-read', 'clipboard-sanitized-write']);
  const page = await context.newPage();
  const log = await watch(page);
  const cdp = await page.createCDPSession();
  let steps = 0;
  let dialogs = 0;
  for (const session of sessions) {
    await page.goto(server.url);
    await ready(page);
    const points = await centres(page);
    for (const [index, step] of session.steps.entries()) {
      await perform(page, cdp, points, step.action);
      const seen = await observe(page);
      assert.deepEqual(seen, step.expected,
        `session ${session.seed}, step ${index + 1}: the page differs from the in-memory window\n` +
        `script so far:\n${describe(session.steps, index + 1)}`);
      steps += 1;
      dialogs += seen.dialogs.length;
    }
  }
  assert.deepEqual(log.problems(), [], 'no console error, page error or policy violation');
  t.diagnostic(`${sessions.length} sessions, ${steps} steps, ${dialogs} boxes read and closed`);
  await context.close();
});
