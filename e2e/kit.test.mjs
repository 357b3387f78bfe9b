// The UI kit in the real WebKit: the gallery of every widget in three themes
// and both directions, tips by hover, a held stepper, and a window's
// feedback host showing a failed save with its retry.
// Needs the nivora-e2e binary (built with the e2e web UI).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { bootOutcome, drive, eventually, makeSandbox, openPage, reportHostLines, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const locale = { LANG: 'C', LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '' };

describe('the kit gallery', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox, locale);
    await s.call('POST', `/session/${s.id}/window/rect`, { width: 1280, height: 900 }).catch(() => null);
  });
  after(async () => {
    // A lost session then says whether the page crashed or the program ended.
    reportHostLines(s);
    await s.stop();
    sandbox.remove();
  });

  const open = async (query) => {
    await openPage(s, `gallery.html?${query}`, 'document.querySelectorAll("[data-gallery=kit] .gal__panel").length > 0', `the kit gallery (${query})`);
    // The faces load in the background; a busy machine must not stall the run on them.
    await s.execAsync(`const done = arguments[0];
      Promise.race([document.fonts.ready, new Promise((ok) => setTimeout(ok, 5000))]).then(() => done(null));`);
  };
  const element = async (css) => Object.values(await s.call('POST', `/session/${s.id}/element`, { using: 'css selector', value: css }))[0];
  const pointer = (steps) => s.call('POST', `/session/${s.id}/actions`, {
    actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: steps }],
  });
  const moveTo = (el) => ({ type: 'pointerMove', duration: 0, origin: { [ELEMENT]: el }, x: 0, y: 0 });
  const release = () => s.call('DELETE', `/session/${s.id}/actions`).catch(() => null);

  // The host's bubble has an id; the gallery's sample bubbles have none.
  // A light theme, a dark theme and the dark-only theme, each in both directions.
  const looks = [
    ['simple-light-en', 'theme=simple&mode=light&lang=en', 'ltr'],
    ['simple-light-ar', 'theme=simple&mode=light&lang=ar', 'rtl'],
    ['desert-dark-en', 'theme=desert&mode=dark&lang=en', 'ltr'],
    ['desert-dark-ar', 'theme=desert&mode=dark&lang=ar', 'rtl'],
    ['night-en', 'theme=night&mode=dark&lang=en', 'ltr'],
    ['night-ar', 'theme=night&mode=dark&lang=ar', 'rtl'],
  ];
  for (const [name, query, dir] of looks) {
    it(`paints every widget in ${name}`, async () => {
      await open(query);
      assert.equal(await s.exec('return getComputedStyle(document.body).direction;'), dir);
      const panels = await s.exec('return document.querySelectorAll("[data-gallery=kit] .gal__panel").length;');
      for (let i = 0; i < panels; i++) {
        await s.exec(`const panel = document.querySelectorAll('[data-gallery=kit] .gal__panel')[arguments[0]];
          window.scrollTo(0, panel.getBoundingClientRect().top + window.scrollY - 8);`, [i]);
        await s.screenshot(`kit-${name}-${i + 1}.png`);
      }
      // Nothing the page policy refused: every widget got its look from the sheet.
      const unstyled = await s.exec(`return [...document.querySelectorAll('.btn, .switch, .toast, .badge')]
        .filter((el) => getComputedStyle(el).display === 'inline').length;`);
      assert.equal(unstyled, 0);
    });
  }

  it('shows a tip after hovering, and opens it above a control near the bottom edge', async () => {
    await open('theme=simple&mode=light&lang=en');
    await s.exec('window.scrollTo(0, 0);');
    await pointer([moveTo(await element('[data-gallery=kit] .icon-btn[aria-label="Add task"]'))]);
    const tip = await eventually(() => s.exec('return document.querySelector(".tooltip[id^=tip-]")?.textContent ?? null;'), 'the tip');
    assert.match(tip, /^Add task/);
    await pointer([moveTo(await element('.gal__dock-btn'))]);
    const placed = await eventually(() => s.exec(`const tip = document.querySelector('.tooltip[id^="tip-"]');
      if (!tip || !tip.textContent.startsWith('Add a task at the bottom')) return null;
      const b = document.querySelector('.gal__dock-btn').getBoundingClientRect();
      return { tipBottom: tip.getBoundingClientRect().bottom, buttonTop: b.top };`), 'the bottom tip');
    assert.ok(placed.tipBottom <= placed.buttonTop, JSON.stringify(placed));
    await s.screenshot('kit-tip-flipped.png');
    await release();
  });

  it('repeats a held stepper until it is released', async () => {
    await open('theme=simple&mode=light&lang=en');
    const input = '[data-gallery=kit] .number-field input[aria-valuetext$="min"]';
    await s.exec(`document.querySelector('${input}').scrollIntoView({ block: 'center' });`);
    const before = Number(await s.exec(`return document.querySelector('${input}').value;`));
    const up = await s.exec(`const b = document.querySelector('${input}').parentElement.querySelector('[data-step=up]');
      b.id = 'held-up'; return true;`);
    assert.ok(up);
    await pointer([moveTo(await element('#held-up')), { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 1200 }, { type: 'pointerUp', button: 0 }]);
    const held = Number(await s.exec(`return document.querySelector('${input}').value;`)) - before;
    await sleep(300);
    const after = Number(await s.exec(`return document.querySelector('${input}').value;`)) - before;
    // One step at once, then one every 80 ms after 400 ms: far more than one, and none after release.
    assert.ok(held >= 4, `stepped ${held}`);
    assert.equal(after, held);
    await release();
  });
});

describe('the feedback host of the main window', () => {
  it('shows a failed save with its retry, and the retry runs', async () => {
    const sandbox = makeSandbox(display.display);
    const s = await startSession(sandbox, locale);
    try {
      assert.equal((await bootOutcome(s)).crashed, false);
      // The same call the command runner makes when a commit fails.
      await drive(s, `globalThis.__retried = 0;
        automation.app.feedback.error({ key: 'save.failed', group: 'cmd:e2e', retry: () => { globalThis.__retried += 1; } });`);
      const shown = await eventually(() => s.exec(`const t = document.querySelector('.toast-region .toast--error');
        return t ? { text: t.querySelector('.toast__text').textContent, action: t.querySelector('.btn')?.textContent ?? null } : null;`), 'the toast');
      assert.ok(shown.text.length > 0 && !shown.text.includes('\u27e6'), shown.text);
      assert.equal(shown.action, 'Try again');
      await s.screenshot('kit-main-save-failed.png');
      await s.click('.toast-region .toast--error .btn');
      assert.equal(await s.exec('return globalThis.__retried;'), 1);
      assert.equal(await s.exec('return document.querySelector(".toast-region .toast") === null;'), true);
    } finally {
      await s.stop();
      sandbox.remove();
    }
  });
});
