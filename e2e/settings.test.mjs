// The settings page as a person meets it, with a second window open: Ctrl+,
// opens appearance, search, the dark-only theme chosen by keyboard, Arabic
// with Eastern digits, and the host's zoom keys.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { eventually, makeSandbox, press, startDisplay, startSession, withTaskWindow } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const CTRL = '\uE009';
const ARROW_DOWN = '\uE015';
const SPACE = '\uE00D';
const EASTERN = /[\u0660-\u0669]/;

/** Presses keys with xdotool on the window whose title is `title`, so the host sees them first. */
function pressOnTitled(title, keys) {
  const env = { ...process.env, DISPLAY: display.display };
  const ids = execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], { env, encoding: 'utf8' }).split('\n').filter(Boolean);
  if (ids.length === 0) throw new Error(`no window titled ${title}`);
  execFileSync('xdotool', ['windowactivate', '--sync', ids[0]], { env });
  execFileSync('xdotool', ['key', '--clearmodifiers', keys], { env });
}

const pageTitle = (s) => s.exec('return document.getElementById("set-page-title")?.textContent ?? null');
const rootLook = (s) => s.exec(`const r = document.documentElement;
  return { theme: r.dataset.theme, mode: r.dataset.mode, dir: r.getAttribute('dir') };`);

describe('the settings page', () => {
  let sandbox;
  let s;
  let main;
  let task;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox, { NIVORA_E2E_SECOND_WINDOW: 'task-e2e' });
    ({ main, task } = await withTaskWindow(s));
    await s.switchTo(task);
    await eventually(() => s.exec('return document.readyState === "complete" && document.documentElement.dataset.theme !== undefined'), 'the task page');
    await s.switchTo(main);
    await eventually(() => s.exec('return document.querySelector("#root nav.sidenav") !== null').catch(() => false), 'the shell');
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  /** The look of each window, main first. */
  async function bothLooks() {
    await s.switchTo(task);
    const second = await rootLook(s);
    await s.switchTo(main);
    return [await rootLook(s), second];
  }

  it('opens appearance on Ctrl+, with the theme grid', async () => {
    // The second window may still hold the keyboard focus on a busy machine; press again until the main one has it.
    await eventually(async () => {
      if ((await pageTitle(s)) === 'Appearance') return true;
      await s.exec('window.focus(); document.activeElement?.blur?.()');
      await press(s, [CTRL, ',']);
      return (await pageTitle(s)) === 'Appearance';
    }, 'the appearance page', 30000);
    await eventually(() => s.exec('return document.querySelectorAll(".theme-card").length === 11'), 'the theme grid');
    assert.equal(await s.exec('return document.querySelector(".sidenav .nav-item[aria-current=\\"page\\"]")?.dataset.arg ?? null'), 'settings');
    await s.screenshot('settings-appearance-light.png');
  });

  it('finds the about rows when searching for "licence"', async () => {
    await s.click('.settings-nav input[type="search"]');
    await press(s, ...'licence');
    await eventually(async () => (await s.exec('return [...document.querySelectorAll(".set-result")].map((e) => e.dataset.arg)')).join() === 'about#version,about#licences', 'the about rows');
    await press(s, '\uE00C', '\uE00C');
    await eventually(async () => (await pageTitle(s)) === 'Appearance', 'the search cleared');
  });

  it('chooses the dark-only theme by keyboard and restyles both windows', async () => {
    await s.exec('document.querySelector(".theme-card[aria-checked=\\"true\\"]").focus()');
    await press(s, ARROW_DOWN, ARROW_DOWN);
    await eventually(() => s.exec('return document.activeElement?.dataset.arg === "night" && document.querySelector(".callout__title")?.textContent === "Previewing Night"'), 'the night preview');
    await press(s, SPACE);
    const night = { theme: 'night', mode: 'dark', dir: 'ltr' };
    // On a busy machine the key can arrive before the card holds the focus: press again while main is not night yet.
    await eventually(async () => {
      const looks = await bothLooks();
      if (looks[0].theme !== 'night') {
        await s.exec('document.querySelector(".theme-card[data-arg=\\"night\\"]")?.focus()');
        await press(s, SPACE);
      }
      return JSON.stringify(looks) === JSON.stringify([night, night]);
    }, 'night in both windows', 30000);
    const disabled = await s.exec('return [...document.querySelectorAll("[data-row=\\"mode\\"] [role=\\"radio\\"]")].map((o) => o.getAttribute("aria-disabled"))');
    assert.deepEqual(disabled, ['true', 'true', 'true']);
    await s.screenshot('settings-appearance-dark.png');
    await s.exec('document.querySelector("[data-row=\\"mode\\"]").scrollIntoView({ block: "center" })');
    await s.screenshot('settings-appearance-dark-modes.png');
  });

  it('turns both windows right to left in Arabic, with Eastern digits in the preview and the menu', async () => {
    await s.click('.settings-nav [data-arg="language"]');
    await eventually(async () => (await pageTitle(s)) === 'Language and region', 'the language page');
    // Back to a light theme, so the Arabic page is seen in light as well.
    await s.exec('const a = __NIVORA_AUTOMATION__.app.settings.appearance; a.setTheme("simple"); a.setMode("light");');
    await s.click('[data-row="language"] [data-arg="ar"]');
    await eventually(async () => (await bothLooks()).every((l) => l.dir === 'rtl'), 'both windows right to left');
    await s.click('[data-row="digits"] [data-arg="arab"]');
    await eventually(async () => EASTERN.test(await s.exec('return document.querySelector(".set-preview")?.textContent ?? ""')), 'Eastern digits in the preview');
    await s.exec('document.getElementById("anc-cfg-date").focus()');
    await press(s, ARROW_DOWN);
    await eventually(() => s.exec('return document.querySelectorAll("[role=\\"menuitemradio\\"]").length === 5'), 'the date-format menu');
    const samples = await s.exec('return [...document.querySelectorAll("[role=\\"menuitemradio\\"] .num")].map((e) => e.textContent)');
    assert.equal(samples.length, 5);
    assert.ok(samples.every((t) => EASTERN.test(t)), samples.join(' | '));
    await press(s, '\uE00C');
    await eventually(() => s.exec('return document.querySelectorAll("[role=\\"menuitemradio\\"]").length === 0'), 'the menu closed');
    await s.screenshot('settings-language-ar.png');
  });

  it('zooms the window with Ctrl+= and resets with Ctrl+0', async () => {
    const width = () => s.exec('return innerWidth');
    const before = await width();
    const title = await s.exec('return document.title');
    pressOnTitled(title, 'ctrl+equal');
    await eventually(async () => (await width()) < before * 0.95, 'the zoomed page');
    pressOnTitled(title, 'ctrl+0');
    await eventually(async () => (await width()) === before, 'the page at its own size');
  });
});
