// The shell beyond its first look: F6 regions, a view that fails to render,
// recent commands that survive a restart, and the boot screens whose drivers
// (sync, import) come later, shown over fakes in light, dark and Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { bootOutcome, drive, ended, eventually, hostsOn, killTree, makeSandbox, press, runHost, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const CTRL = '\uE009';
const SHIFT = '\uE008';
const ENTER = '\uE007';
const ESCAPE = '\uE00C';
const F6 = '\uE036';
const TAB = '\uE004';

/** Which of the shell's regions holds the focus. */
const focusedRegion = (s) => s.exec(`const el = document.activeElement;
  return el?.closest('nav.sidenav') ? 'nav' : el?.closest('main#main') ? 'main' : el?.closest('header') ? 'header' : null;`);

const heading = (s) => s.exec('return document.querySelector("main#main h1")?.textContent ?? null');

describe('the shell\'s regions and failures', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
  });
  after(async () => {
    await s.stop();
    for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
    sandbox.remove();
  });

  it('moves the focus between regions with F6 and back with Shift+F6', async () => {
    await s.exec('document.activeElement?.blur()');
    await press(s, F6);
    const first = await focusedRegion(s);
    assert.ok(first === 'nav' || first === 'main', `F6 reached ${first}`);
    await press(s, F6);
    const second = await focusedRegion(s);
    assert.ok(second !== null && second !== first, `a second F6 moved on from ${first} to ${second}`);
    await press(s, [SHIFT, F6]);
    assert.equal(await focusedRegion(s), first);
  });

  it('offers the skip link to the first Tab, shown while focused; Enter takes the focus to the page', async () => {
    const skip = () => s.exec(`const a = document.activeElement;
      return a?.classList.contains('skip-link') ? a.getBoundingClientRect().bottom > 0 : null;`);
    await s.exec('document.activeElement?.blur(); window.getSelection()?.removeAllRanges()');
    await press(s, TAB);
    assert.equal(await skip(), true);
    await press(s, ENTER);
    await eventually(() => s.exec('return document.activeElement?.id === "main"'), 'the focus on the page');
  });

  // Reopened, the palette shows the last query selected: typing starts a new query instead of adding to it.
  it('replaces the remembered palette query with what is typed next', async () => {
    const inPalette = () => s.exec('return document.activeElement?.classList.contains("palette__input") === true');
    await press(s, [CTRL, 'k']);
    await eventually(inPalette, 'the palette');
    await press(s, 'm', 'i', 'l', 'k');
    await press(s, ESCAPE);
    await eventually(async () => !(await inPalette()), 'the palette closed');
    await press(s, [CTRL, 'k']);
    await eventually(inPalette, 'the palette again');
    assert.equal(await s.exec('return document.querySelector(".palette__input").value'), 'milk');
    await press(s, 't', 'e', 'a');
    await eventually(async () => (await s.exec('return document.querySelector(".palette__input").value')) === 'tea', 'the new query alone');
    await press(s, ESCAPE);
  });

  it('shows the section error for a view that throws while rendering; the rest of the window goes on', async () => {
    // The hook puts a member that throws in place of Upcoming, as a view with a bug would.
    await s.exec('globalThis.__NIVORA_BOOT_PREVIEW__.breakView("Upcoming", true)');
    await drive(s, `automation.app.router.navigate({ view: 'board' }); automation.app.router.navigate({ view: 'upcoming' });`);
    await eventually(() => s.exec('return document.querySelector("main#main .section-crash") !== null'), 'the section error');
    assert.equal(await s.exec('return document.querySelector("nav.sidenav") !== null'), true);
    await s.screenshot('shell-section-crash.png');
    await s.exec('globalThis.__NIVORA_BOOT_PREVIEW__.breakView("Upcoming", false)');
    await s.click('main#main .section-crash .btn--primary');
    await eventually(async () => (await heading(s)) === 'Upcoming', 'the view again after retry');
  });
});

describe('recent commands across a restart', () => {
  it('keeps the command run from the palette and lists it first after the program started again', async () => {
    const sandbox = makeSandbox(display.display);
    let s = await startSession(sandbox);
    try {
      assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
      await press(s, [CTRL, 'k']);
      await eventually(() => s.exec('return document.activeElement?.classList.contains("palette__input") === true'), 'the palette');
      await press(s, '>', 'b', 'o', 'a', 'r', 'd');
      await eventually(() => s.exec('return document.querySelector(".palette__row.is-active") !== null'), 'a command row');
      const ran = await s.exec('return document.querySelector(".palette__row.is-active")?.textContent ?? ""');
      await press(s, ENTER);
      await eventually(async () => (await heading(s)) === 'Board', 'the board');
      const stored = await s.exec('return localStorage.getItem("nivora.palette.recentCommands")');
      assert.ok(stored && JSON.parse(stored).length === 1, stored);
      const pid = s.hostPid();
      const quit = await runHost(sandbox.env, ['--quit']);
      assert.equal(quit.code, 0, quit.stderr);
      await eventually(() => ended(pid), 'the host to end', 8000);
      await s.stop();

      s = await startSession(sandbox);
      assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
      assert.equal(await s.exec('return localStorage.getItem("nivora.palette.recentCommands")'), stored);
      await press(s, [CTRL, 'k']);
      await eventually(() => s.exec('return document.activeElement?.classList.contains("palette__input") === true'), 'the palette again');
      await press(s, '>');
      await eventually(() => s.exec('return document.querySelector(".palette__group-head")?.textContent.startsWith("Recent") === true'), 'the recent group');
      assert.equal(await s.exec('return document.querySelector(".palette__group .palette__row")?.textContent ?? ""'), ran);
      await press(s, ESCAPE);
    } finally {
      await s.stop();
      for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
      sandbox.remove();
    }
  });
});

describe('the boot screens', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  const show = (kind) => s.exec('globalThis.__NIVORA_BOOT_PREVIEW__.show(arguments[0])', [kind]);

  it('draws the first sync, offline, failed and import screens in light, dark and Arabic', async () => {
    for (const [mode, lang] of [['light', 'en'], ['dark', 'en'], ['light', 'ar']]) {
      await drive(s, `automation.app.settings.set('mode', args[0]); automation.app.settings.set('language', args[1]);`, [mode, lang]);
      for (const kind of ['firstSync', 'offline', 'failed', 'import', 'importFailed']) {
        await show(kind);
        await eventually(() => s.exec('return document.querySelector("#boot-preview .boot-card") !== null'), `the ${kind} screen`);
        await sleep(150);
        await s.screenshot(`boot-${kind}-${mode}-${lang}.png`);
      }
    }
    assert.match(await s.exec('return document.querySelector("#boot-preview h1").textContent'), /.+/);
    await s.exec('globalThis.__NIVORA_BOOT_PREVIEW__.hide()');
    assert.equal(await s.exec('return document.getElementById("root").hidden'), false);
  });
});
