// Sticky windows on the real host under openbox: a list pinned from its page
// opens its note in front, a task ticked there is stored, the colour tints
// it; the next-task window is written to the family file, comes back after
// the program is killed and restarted, and is forgotten once closed; safe
// mode opens none and leaves the file alone. The sticky and compact windows
// share one web process, whose crash leaves the main window running.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, bootOutcome, drive, eventually, handlesByRole, invoke, killTree, makeSandbox, press, reloadBooted, reloadWithPrefs, sqlRows, startDisplay, startSession,
  pngPixel, x11On,
} from './harness.mjs';
import { mouseDrag, screenPoint } from './pointer.mjs';

const ENTER = '\uE007';
const ESCAPE = '\uE00C';
const SHIFT = '\uE008';
const F2 = '\uE032';
const F10 = '\uE03A';
const ALT = '\uE00A';
const DOWN = '\uE015';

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

const NOTE_READY = 'document.querySelector(".win.sticky .task-row") !== null && document.querySelector(".boot-splash") === null';

/** A screenshot once the page has painted twice: a freshly reloaded page may still show its last frame. */
async function shot(s, name) {
  await s.exec('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))').catch(() => null);
  await s.screenshot(name);
}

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
    const png = await s.screenshot('sticky-note-light.png');
    // Undecorated, the note draws its own edge: the outermost column differs from the background just inside it.
    const mid = Math.floor(png.readUInt32BE(20) / 2);
    assert.notEqual(pngPixel(png, 0, mid), pngPixel(png, 3, mid), 'the note has an edge of its own');

    const check = '.win.sticky .task-row .task-row__check :is(button, [role="checkbox"])';
    const done = () => sqlRows(db, "SELECT status FROM tasks WHERE title = 'Buy milk'")[0]?.status === 'done';
    for (let attempt = 0; attempt < 3 && !done(); attempt++) {
      await s.click(check);
      await eventually(done, 'the task done in SQLite', 8000).catch(() => null);
    }
    assert.ok(done(), 'the ticked task is done in SQLite');
    assert.equal(await s.exec('return document.querySelectorAll(".win.sticky .task-row").length'), 2, 'it lingers in the note for a moment');
  });

  it('adds from its quick add with chips, renames a row inline, and reorders by a drag and from the row menu', async () => {
    const taskId = (title) => sqlRows(db, `SELECT id FROM tasks WHERE title = '${title}' AND deleted_at IS NULL`)[0]?.id;
    const listId = sqlRows(db, "SELECT id FROM lists WHERE title = 'Groceries'")[0].id;
    const order = () => sqlRows(db, `SELECT t.title FROM task_lists tl JOIN tasks t ON t.id = tl.task_id WHERE tl.list_id = '${listId}' AND t.status <> 'done' AND t.deleted_at IS NULL ORDER BY tl."order"`).map((r) => r.title);
    const field = '.win.sticky .quick-add__input';
    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null', [field]), 'the quick-add field');
    await s.exec('document.querySelector(arguments[0]).focus()', [field]);
    await press(s, ...'Buy eggs tomorrow');
    await eventually(() => s.exec('return document.querySelector(".win.sticky .qa-preview .badge") !== null'), 'the date chip');
    await press(s, ENTER);
    await eventually(() => (sqlRows(db, "SELECT due_date FROM tasks WHERE title = 'Buy eggs'")[0]?.due_date ?? null), 'the added task, dated, in SQLite');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`task-${taskId('Buy eggs')}`]), 'the added row');

    const bread = taskId('Buy bread');
    await s.exec('document.getElementById(arguments[0]).focus()', [`task-${bread}`]);
    await press(s, F2);
    await eventually(() => s.exec('return document.activeElement?.classList.contains("task-row__rename") === true'), 'the rename field');
    await s.exec('document.activeElement.select()');
    await press(s, ...'Buy rye bread', ENTER);
    await eventually(() => sqlRows(db, `SELECT title FROM tasks WHERE id = '${bread}'`)[0]?.title === 'Buy rye bread', 'the new title in SQLite');

    // Rows settle first: the ticked task leaves the note after its 8 seconds.
    await eventually(() => s.exec('return document.querySelectorAll(".win.sticky .task-row").length === 2'), 'two open rows', 30000);
    assert.deepEqual(order(), ['Buy rye bread', 'Buy eggs']);
    const eggs = taskId('Buy eggs');
    const note = noteWindow(x11On(display.display), s.hostPid());
    const point = (css, fy) => screenPoint(s, display.display, css, { fy, windowId: note });
    for (let attempt = 0; attempt < 3 && order()[0] !== 'Buy eggs'; attempt++) {
      await mouseDrag(display.display, await point(`#task-${eggs} .drag-handle`, 0.5), await point(`#task-${bread}`, 0.15));
      await eventually(() => order()[0] === 'Buy eggs', 'the dragged row first in SQLite', 8000).catch(() => null);
    }
    assert.deepEqual(order(), ['Buy eggs', 'Buy rye bread']);

    await s.exec('document.getElementById(arguments[0]).focus()', [`task-${eggs}`]);
    await press(s, [SHIFT, F10]);
    const label = await eventually(() => s.exec('return document.querySelector("[role=menu]")?.getAttribute("aria-label") ?? null'), 'the row menu');
    assert.match(label, /Buy eggs/);
    assert.equal(await s.exec('return document.querySelector(\'[role=menu] [data-act="startTimer"]\') === null'), true, 'no timer start here');
    await s.click('[role=menu] [data-act="moveDown"]');
    await eventually(() => order()[0] === 'Buy rye bread', 'moved down from the menu, in SQLite');

    // Alt+Down on the first row moves it below the next one.
    await s.exec('document.getElementById(arguments[0]).focus()', [`task-${bread}`]);
    await press(s, [ALT, DOWN]);
    await eventually(() => order()[0] === 'Buy eggs', 'moved down by Alt+Down, in SQLite');
    assert.deepEqual(order(), ['Buy eggs', 'Buy rye bread']);
  });

  it('takes a colour from its popover and is drawn tinted, with its row menu open, light, dark and in Arabic', async () => {
    const yellow = '.win-menu--colour .swatch[data-arg="yellow"]';
    await clickUntil(s, '#anchor-sticky-family-colour', `document.querySelector('${yellow}') !== null`, 'the colour popover');
    const listColour = () => sqlRows(db, "SELECT color FROM lists WHERE title = 'Groceries'")[0]?.color;
    for (let attempt = 0; attempt < 3 && listColour() !== 'yellow'; attempt++) {
      await clickUntil(s, '#anchor-sticky-family-colour', `document.querySelector('${yellow}') !== null`, 'the colour popover');
      await s.click(yellow);
      await eventually(() => listColour() === 'yellow', 'the list coloured in SQLite', 8000).catch(() => null);
    }
    assert.equal(listColour(), 'yellow');
    assert.equal(await s.exec('return document.querySelector(".win-menu--colour") !== null'), true, 'the popover stays open after a pick');
    await shot(s, 'sticky-note-colour-light.png');
    await press(s, ESCAPE);
    await eventually(() => s.exec('return document.querySelector(".win-menu--colour") === null'), 'the colour popover closed');
    await shot(s, 'sticky-note-tinted-light.png');
    const withRowMenu = async (name) => {
      await s.exec('document.querySelector(".win.sticky .task-row").focus()');
      await press(s, [SHIFT, F10]);
      await eventually(() => s.exec('return document.querySelector("[role=menu]") !== null'), 'the row menu');
      await shot(s, name);
      await press(s, ESCAPE);
    };
    await withRowMenu('sticky-note-menu-light.png');
    await reloadWith(s, { mode: 'dark' }, NOTE_READY);
    await shot(s, 'sticky-note-dark.png');
    await withRowMenu('sticky-note-menu-dark.png');
    await reloadWith(s, { mode: 'light', language: 'ar' }, NOTE_READY);
    await shot(s, 'sticky-note-ar.png');
    await withRowMenu('sticky-note-menu-ar.png');
    await reloadWith(s, { language: 'en' }, NOTE_READY);
  });

  it('asks for the PIN inside the note once its list is locked, within the note, light, dark and in Arabic', async () => {
    const PIN = '24681357';
    const listId = sqlRows(db, "SELECT id FROM lists WHERE title = 'Groceries'")[0]?.id;
    await switchToRole(s, 'main');
    await drive(s, `${REGISTER_FAMILIES}
      if ((await app.session.setPin(args[1])) !== 'set') throw new Error('the PIN was not set');
      const locked = await app.commands.run('workspace.lock', { id: args[0] });
      if (!locked.ok) throw new Error('workspace.lock failed');
      await app.session.lockNow();`, [listId, PIN]);
    await switchToRole(s, 'sticky');
    // The note's own Unlock, outside the dialog; matched by its text in either language.
    const findUnlock = '[...document.querySelectorAll(".win.sticky button")].find((b) => !b.closest("[role=dialog]") && /Unlock|فتح القفل/.test(b.textContent))';
    const askPin = async (name) => {
      await eventually(() => s.exec(`return ${findUnlock} !== undefined`), 'the locked note', 30000);
      await s.exec(`${findUnlock}.click()`);
      await eventually(() => s.exec('const f = document.querySelector(\'input[data-pin="unlock"]\'); return f !== null && !f.disabled;'), 'the unlock dialog', 30000);
      await shot(s, name);
      // The 320 px note holds the whole dialog: its close button, the field and Unlock are within the window.
      const outside = await s.exec(`return ['[role=dialog]', 'input[data-pin="unlock"]', '[data-act="confirmUnlock"]'].filter((css) => {
        const r = document.querySelector(css)?.getBoundingClientRect();
        return !r || r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight;
      });`);
      assert.deepEqual(outside, [], name);
    };
    const LOCKED_READY = 'document.querySelector(".win.sticky") !== null && document.querySelector(".boot-splash") === null';
    await askPin('sticky-unlock-light.png');
    await reloadWith(s, { mode: 'dark' }, LOCKED_READY);
    await askPin('sticky-unlock-dark.png');
    await reloadWith(s, { mode: 'light', language: 'ar' }, LOCKED_READY);
    await askPin('sticky-unlock-ar.png');
    await reloadWith(s, { language: 'en' }, LOCKED_READY);
    await askPin('sticky-unlock-again-light.png');
    await s.click('input[data-pin="unlock"]');
    await press(s, ...PIN);
    await s.click('[data-act="confirmUnlock"]');
    await eventually(() => s.exec(`return ${NOTE_READY}`), 'the note\'s rows after unlocking', 60000);
    // The list's lock goes again, so the notes that come back after a restart below are not locked.
    await switchToRole(s, 'main');
    await drive(s, `${REGISTER_FAMILIES}
      const out = await app.session.verifyPin(args[1]);
      if (out.outcome !== 'correct') throw new Error('the PIN was not taken');
      const removed = await app.commands.run('workspace.lock', { id: args[0], remove: true, proof: out.proof });
      if (!removed.ok) throw new Error('the lock was not removed');`, [listId, PIN]);
    assert.equal(sqlRows(db, `SELECT count(*) AS n FROM lists WHERE id = '${listId}' AND locked = 1`)[0]?.n ?? 0, 0);
  });

  it('writes the next-task window to the family file and brings it back after a kill and restart', async () => {
    await switchToRole(s, 'main');
    await invoke(s, 'window_open', { req: { role: 'stickyNext', title: 'Next task', focus: true, uiDir: 'ltr' } });
    await switchToRole(s, 'stickyNext');
    await eventually(() => s.exec('return document.querySelector(".win.sticky[data-sticky-role=stickyNext] h2") !== null').catch(() => false), 'the next task', 30000);
    // The task added for tomorrow comes before the undated one.
    assert.equal(await s.exec('return document.querySelector(".win.sticky h2").textContent'), 'Buy eggs');
    // The shown task is open work of its own.
    assert.match(await s.exec('return document.querySelector(".sticky-foot .t-caption").textContent'), /^[1-9]\d* open$/);
    await s.screenshot('sticky-next-light.png');
    // Notes of any kind step away from one another: the list's note is still open where it opened.
    const x11 = x11On(display.display);
    const spots = () => x11('xdotool', ['search', '--onlyvisible', '--pid', String(s.hostPid())]).split('\n').filter(Boolean)
      .filter((id) => /WM_WINDOW_ROLE\(STRING\) = "sticky-/.test(x11('xprop', ['-id', id, 'WM_WINDOW_ROLE'])))
      .map((id) => x11('xdotool', ['getwindowgeometry', id]).match(/Position: (\S+)/)?.[1]);
    const seen = await eventually(() => (spots().length === 2 ? spots() : null), 'the list note and the next-task note');
    assert.notEqual(seen[0], seen[1], 'two notes never open on one spot');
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

  it('skips the next task for today, passes over a snoozed one, and completes a sub-task from a task window\'s row menu', async () => {
    const taskId = (title) => sqlRows(db, `SELECT id FROM tasks WHERE title = '${title}' AND deleted_at IS NULL`)[0]?.id;
    await switchToRole(s, 'main');
    await invoke(s, 'window_open', { req: { role: 'stickyNext', title: 'Next task', focus: true, uiDir: 'ltr' } });
    await switchToRole(s, 'stickyNext');
    const shown = () => s.exec('return document.querySelector(".win.sticky[data-sticky-role=stickyNext] h2")?.textContent ?? null').catch(() => null);
    const caption = (text) => s.exec('return [...document.querySelectorAll(".win.sticky .win-body p")].some((p) => p.textContent === arguments[0])', [text]);
    await eventually(async () => (await shown()) === 'Buy eggs', 'the dated task next', 30000);
    // The window may still be mapping when its page is ready: clicked again until it answers.
    await clickUntil(s, '.win.sticky [data-act="skip"]', 'document.querySelector(".win.sticky h2")?.textContent === "Buy rye bread"', 'the next task after Skip');
    assert.equal(await caption('Skipped for today'), true);

    // Its reminder snoozed from main, as a reminder toast does: the open window
    // passes it over at once, and again once opened anew.
    // The task gets a reminder of its own first: the reminder rounds drop a ledger
    // row whose task has none, and rewrite one whose signature is not the task's.
    await switchToRole(s, 'main');
    const rye = taskId('Buy rye bread');
    sqlRows(db, `UPDATE tasks SET due_date = date('now', 'localtime', '+1 day'), due_time = '09:00', reminder_offset_min = 0 WHERE id = '${rye}'`);
    await drive(s, `await automation.app.readModel.committed({ entities: ['task'], taskIds: [args[0]] });
      await automation.app.services.reminders.refresh();`, [rye]);
    const signature = await eventually(() => sqlRows(db, `SELECT fire_signature AS f FROM reminder_ledger WHERE task_id = '${rye}'`)[0]?.f, 'the reminder armed', 30000);
    await drive(s, 'await automation.app.services.reminders.snooze({ taskId: args[0], signature: args[1] }, { propagateError: true });', [rye, signature]);
    assert.equal(sqlRows(db, 'SELECT count(*) AS n FROM reminder_ledger WHERE snoozed_until IS NOT NULL')[0].n, 1);
    await switchToRole(s, 'stickyNext');
    await eventually(() => caption('Nothing due — nice'), 'the open window passing over the snoozed task', 20000);
    await reloadBooted(s);
    await eventually(() => caption('Nothing due — nice'), 'nothing left once the other task is snoozed', 30000);
    assert.equal(await caption('Skipped for today'), true, 'the skip kept across the reload');
    await s.click('.win-chrome [data-act="window-close"]');

    // A task window: a sub-task added from its field, then completed from the sub-task's row menu.
    const bread = taskId('Buy rye bread');
    await switchToRole(s, 'main');
    await invoke(s, 'window_open', { req: { role: 'stickyTask', id: bread, title: 'Buy rye bread', focus: true, uiDir: 'ltr' } });
    await switchToRole(s, 'stickyTask');
    const field = '.win.sticky .win-qa input';
    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null', [field]).catch(() => false), 'the sub-task field', 30000);
    await s.exec('document.querySelector(arguments[0]).focus()', [field]);
    await press(s, ...'Check the oven', ENTER);
    const sub = await eventually(() => sqlRows(db, `SELECT id FROM tasks WHERE title = 'Check the oven' AND parent_id = '${bread}'`)[0]?.id ?? null,
      'the sub-task in SQLite');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`task-${sub}`]), 'the sub-task\'s row');
    await s.exec('document.getElementById(arguments[0]).focus()', [`task-${sub}`]);
    await press(s, [SHIFT, F10]);
    const label = await eventually(() => s.exec('return document.querySelector("[role=menu]")?.getAttribute("aria-label") ?? null'), 'the row menu');
    assert.match(label, /Check the oven/);
    assert.deepEqual(await s.exec('return [...document.querySelectorAll("[role=menu] [data-act]")].map((e) => e.dataset.act)'), ['complete', 'timer', 'stick']);
    // Opened from the keyboard, the menu holds the focus on its first entry.
    await eventually(() => s.exec('return document.activeElement?.dataset.act === "complete"'), 'Complete focused');
    await press(s, ENTER);
    await eventually(() => sqlRows(db, `SELECT status FROM tasks WHERE id = '${sub}'`)[0]?.status === 'done', 'the sub-task done in SQLite');
    await s.click('.win-chrome [data-act="window-close"]');
    await eventually(() => readFileSync(family, 'utf8') === '{}', 'both windows forgotten');
  });

  it('opens no sticky window in safe mode and keeps the file as it is', async () => {
    await switchToRole(s, 'main');
    await invoke(s, 'window_open', { req: { role: 'stickyNext', title: 'Next task', focus: true, uiDir: 'ltr' } });
    const bytes = '{"sticky-next":{"role":"stickyNext","id":null,"title":"Nivora","focus":true,"keepOnTop":null,"uiDir":"ltr"}}';
    await eventually(() => readFileSync(family, 'utf8') === bytes, 'the family file');
    await killTree(s.hostPid());
    await s.stop();
    s = await startSession(sandbox, {}, ['--safe-mode']);
    await bootOutcome(s);
    // The restore runs before the main window is shown: give a late window time to appear all the same.
    await new Promise((ok) => setTimeout(ok, 3000));
    assert.equal((await rolesNow(s)).stickyNext, undefined, 'no sticky window in safe mode');
    assert.equal(readFileSync(family, 'utf8'), bytes);
  });
});

// Last, with a session of its own: WebDriver may end its session once a page crashes.
describe('secondary windows\' web process', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
  });
  after(async () => {
    await s?.stop();
    sandbox.remove();
  });

  it('is one for the sticky and compact windows, and its crash leaves the main window running', async () => {
    const before = s.webProcesses();
    for (const role of ['stickyNext', 'compact']) {
      await switchToRole(s, 'main');
      await invoke(s, 'window_open', { req: { role, title: 'Nivora', focus: false, uiDir: 'ltr' } });
      await switchToRole(s, role);
      await bootOutcome(s);
    }
    const added = s.webProcesses().filter((pid) => !before.includes(pid));
    assert.equal(added.length, 1, `one web process for both windows: ${JSON.stringify(added)}`);
    process.kill(added[0], 'SIGKILL');
    await eventually(() => ['sticky-next', 'compact'].every((label) => s.log().includes(`the page of window ${label} crashed; reloading`)),
      'both pages reloading');
    await eventually(() => s.webProcesses().some((pid) => !before.includes(pid) && pid !== added[0]), 'a new web process for them');
    assert.ok(s.hostRunning(), 'the host still runs');
    assert.deepEqual(before.filter((pid) => s.webProcesses().includes(pid)), before, 'the main and capture windows\' web processes live on');
    assert.ok(!s.log().includes('the page of window main crashed'), 'the main page did not crash');
  });
});
