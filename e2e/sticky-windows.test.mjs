// Sticky windows on the real host under openbox: a list pinned from its page
// opens its note in front, a task ticked there is stored, the colour tints
// it; the next-task window is written to the family file, comes back after
// the program is killed and restarted, and is forgotten once closed.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, bootOutcome, drive, eventually, handlesByRole, invoke, killTree, makeSandbox, reloadWithPrefs, sqlRows, startDisplay, startSession,
  x11On,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Groceries' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  for (const title of ['Buy milk', 'Buy bread']) {
    const task = await app.commands.run('createTaskFromQuickAdd', { parse: automation.parseQuickAdd(title, { now: new Date() }), listId });
    if (!task.ok) throw new Error('the task did not commit');
  }
  app.router.navigate({ view: 'workspace', list: listId });
  return { listId };`;

// A window that appears or closes while the driver walks the handles answers an error: asked again.
const rolesNow = (s) => handlesByRole(s).catch(() => ({}));

async function switchToRole(s, role) {
  const handle = await eventually(async () => (await rolesNow(s))[role] ?? null, `the ${role} window's handle`, 60000);
  await s.switchTo(handle);
}

/** Clicks the element `css` until `done` (a script body) answers true, as a person clicks again when nothing happened. */
async function clickUntil(s, css, done, what) {
  await eventually(async () => {
    if (await s.exec(`return ${done};`).catch(() => false)) return true;
    if (await s.exec('return document.querySelector(arguments[0]) !== null', [css])) await s.click(css).catch(() => {});
    return s.exec(`return ${done};`).catch(() => false);
  }, what, 30000);
}

/** The X window of a list's note: its role is its label, "sticky-" and the list's key. */
function noteWindow(x11, pid) {
  let ids = [];
  try {
    ids = x11('xdotool', ['search', '--onlyvisible', '--pid', String(pid)]).split('\n').filter(Boolean);
  } catch {
    return null;
  }
  return ids.find((id) => /WM_WINDOW_ROLE\(STRING\) = "sticky-(?!next|task|smart)/.test(x11('xprop', ['-id', id, 'WM_WINDOW_ROLE']))) ?? null;
}

// Under load a WebKit reload takes a while.
const reloadWith = (s, prefs, ready) => reloadWithPrefs(s, prefs, ready, 'the page after reload', 60000);

const NOTE_READY = 'document.querySelector(".win.sticky .task-row") !== null';

describe('sticky windows', () => {
  let sandbox;
  let s;
  let db;
  let family;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    family = join(sandbox.env.XDG_CONFIG_HOME, 'io.nivora.desktop', 'sticky-family-v1.json');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    await drive(s, SEED);
  });
  after(async () => {
    await s?.stop();
    sandbox.remove();
  });

  it('pins a list from its page: the note opens in front and a task ticked in it is stored', async () => {
    const x11 = x11On(display.display);
    const noteOnScreen = () => noteWindow(x11, s.hostPid());
    for (let attempt = 0; attempt < 3 && !noteOnScreen(); attempt++) {
      await switchToRole(s, 'main');
      await eventually(() => s.exec('return document.querySelector(\'[data-act="openSticky"]\') !== null'), 'the sticky button', 30000);
      await s.click('[data-act="openSticky"]');
      await eventually(noteOnScreen, 'the note on screen', 10000).catch(() => null);
    }
    const id = await eventually(noteOnScreen, 'the note on screen');
    await eventually(() => Number(x11('xdotool', ['getactivewindow']).trim()) === Number(id), 'the note in front');
    await switchToRole(s, 'sticky');
    await eventually(() => s.exec(`return ${NOTE_READY}`), 'the note\'s rows', 30000);
    const titles = await s.exec('return [...document.querySelectorAll(".win.sticky .task-row__title")].map((e) => e.textContent)');
    assert.deepEqual(titles, ['Buy milk', 'Buy bread']);
    await s.screenshot('sticky-note-light.png');

    const check = '.win.sticky .task-row .task-row__check :is(button, [role="checkbox"])';
    const done = () => sqlRows(db, "SELECT status FROM tasks WHERE title = 'Buy milk'")[0]?.status === 'done';
    for (let attempt = 0; attempt < 3 && !done(); attempt++) {
      await s.click(check);
      await eventually(done, 'the task done in SQLite', 8000).catch(() => null);
    }
    assert.ok(done(), 'the ticked task is done in SQLite');
    assert.equal(await s.exec('return document.querySelectorAll(".win.sticky .task-row").length'), 2, 'it lingers in the note for a moment');
  });

  it('takes a colour from its menu and is drawn tinted, dark and in Arabic', async () => {
    await clickUntil(s, '#anchor-sticky-family-colour', 'document.querySelector("[role=menu]") !== null', 'the colour menu');
    const listColour = () => sqlRows(db, "SELECT color FROM lists WHERE title = 'Groceries'")[0]?.color;
    for (let attempt = 0; attempt < 3 && listColour() !== 'yellow'; attempt++) {
      await clickUntil(s, '#anchor-sticky-family-colour', 'document.querySelector(\'[data-act="colour"][data-arg="yellow"]\') !== null', 'the colour menu');
      await s.click('[data-act="colour"][data-arg="yellow"]');
      await eventually(() => listColour() === 'yellow', 'the list coloured in SQLite', 8000).catch(() => null);
    }
    assert.equal(listColour(), 'yellow');
    await s.exec('document.activeElement?.blur(); document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }))');
    await s.screenshot('sticky-note-tinted-light.png');
    await reloadWith(s, { mode: 'dark' }, NOTE_READY);
    await s.screenshot('sticky-note-dark.png');
    await reloadWith(s, { mode: 'light', language: 'ar' }, NOTE_READY);
    await s.screenshot('sticky-note-ar.png');
    await reloadWith(s, { language: 'en' }, NOTE_READY);
  });

  it('writes the next-task window to the family file and brings it back after a kill and restart', async () => {
    await switchToRole(s, 'main');
    await invoke(s, 'window_open', { req: { role: 'stickyNext', title: 'Next task', focus: true, uiDir: 'ltr' } });
    await switchToRole(s, 'stickyNext');
    await eventually(() => s.exec('return document.querySelector(".win.sticky[data-sticky-role=stickyNext] h2") !== null').catch(() => false), 'the next task', 30000);
    assert.equal(await s.exec('return document.querySelector(".win.sticky h2").textContent'), 'Buy bread');
    // The shown task is open work of its own.
    assert.equal(await s.exec('return document.querySelector(".sticky-foot .t-caption").textContent'), '1 open');
    await s.screenshot('sticky-next-light.png');
    const bytes = '{"sticky-next":{"role":"stickyNext","id":null,"title":"Nivora","focus":true,"keepOnTop":null,"uiDir":"ltr"}}';
    await eventually(() => existsSync(family) && readFileSync(family, 'utf8') === bytes, 'the family file');

    // Killed, not quit: the driver's own end would close the windows first.
    await killTree(s.hostPid());
    await s.stop();
    s = await startSession(sandbox);
    await eventually(async () => (await rolesNow(s)).stickyNext !== undefined, 'the next-task window back', 30000)
      .catch((e) => { throw new Error(`${e.message}; file ${existsSync(family) ? readFileSync(family, 'utf8') : 'none'}; log ${String(s.log()).slice(-1500)}`); });
    assert.equal(readFileSync(family, 'utf8'), bytes);
    assert.equal((await rolesNow(s)).sticky, undefined, 'a list\'s note is not reopened');

    await switchToRole(s, 'stickyNext');
    await eventually(() => s.exec('return document.querySelector(".win.sticky h2") !== null').catch(() => false), 'the next task after the restart', 30000);
    await s.click('.win-chrome [data-act="window-close"]');
    await eventually(() => readFileSync(family, 'utf8') === '{}', 'the closed window forgotten');
  });
});
