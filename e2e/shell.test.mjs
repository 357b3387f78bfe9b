// The main window's shell as a person meets it: navigation by keys, the
// command palette, and the shell in light, dark and Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { bootOutcome, eventually, makeSandbox, press, reloadWithPrefs, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const CTRL = '\uE009';
const ESCAPE = '\uE00C';

const heading = (s) => s.exec('return document.querySelector("main#main h1")?.textContent ?? null');

const reloadWith = (s, prefs) => reloadWithPrefs(s, prefs, 'document.querySelector("#root nav.sidenav") !== null', 'the shell after reload');

describe('the main window shell', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('starts into the shell with its navigation and title bar', async () => {
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    // The view's code loads on first use: its heading follows a moment later.
    await eventually(async () => (await heading(s)) === 'Upcoming', 'the Upcoming heading');
    assert.equal(await s.exec('return document.querySelectorAll(".titlebar .win-controls button").length'), 3);
    await s.screenshot('shell-light.png');
  });

  it('moves between views by G sequences and Ctrl+number', async () => {
    await press(s, 'g', 'b');
    await eventually(async () => (await heading(s)) === 'Board', 'the board');
    await press(s, [CTRL, '3']);
    await eventually(async () => (await heading(s)) === 'Calendar', 'the calendar');
    await s.click('.nav-item[data-arg="dashboard"]');
    await eventually(async () => (await heading(s)) === 'Dashboard', 'the dashboard');
  });

  it('names the window after the view, and maximises and restores it from the title bar', async () => {
    const x = (...args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' }).trim();
    await eventually(() => x('search', '--name', 'Dashboard').length > 0, 'the window named after the view');
    const size = () => s.exec('return [outerWidth, outerHeight]');
    await s.click('.win-controls button[aria-label="Maximize"]');
    await eventually(async () => (await size())[0] === 1600, 'the maximised window');
    await eventually(() => s.exec('return document.querySelector(\'.win-controls button[aria-label="Restore"]\') !== null'), 'the restore control');
    await s.click('.win-controls button[aria-label="Restore"]');
    await eventually(async () => (await size())[0] < 1600, 'the restored window');
  });

  it('opens the command palette on Ctrl+K and closes it on Escape', async () => {
    await press(s, [CTRL, 'k']);
    await eventually(() => s.exec('return document.activeElement?.classList.contains("palette__input") === true'), 'the palette');
    await press(s, '>');
    assert.equal(await s.exec('return document.querySelector(".palette__scope.is-checked")?.textContent'), 'Commands');
    await s.screenshot('shell-palette.png');
    await press(s, ESCAPE);
    await eventually(() => s.exec('return document.querySelector(".palette") === null'), 'the palette to close');
  });

  it('draws the shell dark and right to left in Arabic', async () => {
    await reloadWith(s, { mode: 'dark' });
    assert.equal(await s.exec('return document.documentElement.dataset.mode'), 'dark');
    await s.screenshot('shell-dark.png');
    await reloadWith(s, { mode: 'light', language: 'ar' });
    assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
    await eventually(async () => (await heading(s)) === 'القادمة', 'the Arabic heading');
    await s.screenshot('shell-ar.png');
  });
});
