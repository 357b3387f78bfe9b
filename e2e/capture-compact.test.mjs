// The quick-capture window from "--capture" and the compact window on the
// real host under openbox: shown where the window manager says, a task typed
// and added (checked in SQLite), Escape and a focus moving away hiding it, a drill through projects
// and lists that survives a restart, and both windows drawn light, dark and
// in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, SPLASH_GONE, bootOutcome, drive, eventually, frameOf, handlesByRole, invoke, makeSandbox, press, runHost, sqlRows,
  startDisplay, startSession, xWindowOf as xWindowByRole,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const ENTER = '\uE007';
const ESCAPE = '\uE00C';
const x11 = (tool, args) => execFileSync(tool, args, { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' });

const xWindowOf = (pid, label) => xWindowByRole(display.display, pid, label);

const geometryOf = (id) => frameOf(display.display, id);

const rootWidth = () => Number(/Width:\s+(\d+)/.exec(x11('xwininfo', ['-root']))[1]);

/** Types `text` into the focused field, checking it took every character; retries as a person would. */
async function typeInto(s, css, text) {
  for (let attempt = 0; attempt < 3; attempt++) {
    await s.exec('const el = document.querySelector(arguments[0]); el.focus(); el.select();', [css]);
    await press(s, '\uE003');
    await press(s, ...[...text]);
    if ((await s.exec('return document.querySelector(arguments[0])?.value ?? null', [css])) === text) return;
  }
  throw new Error(`the field ${css} did not take "${text}"`);
}

async function switchToRole(s, role) {
  const handle = await eventually(async () => (await handlesByRole(s))[role] ?? null, `the ${role} window's handle`);
  await s.switchTo(handle);
}

const FIELD = '.capture-win input.quick-add__input';

async function reloadWith(s, prefs, ready) {
  await s.exec(`for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem('nivora.pref.' + k, JSON.stringify(v));
    globalThis.__beforeReload = true; location.reload();`, [prefs]);
  // The splash fades out over the first frames: wait until it is gone.
  await eventually(() => s.exec(`return !globalThis.__beforeReload && ${SPLASH_GONE} && (${ready});`)
    .catch(() => false), 'the page after reload', 30000);
}

describe('the quick-capture window', () => {
  let sandbox;
  let s;
  let db;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox, {}, ['--capture']);
    db = join(sandbox.data, 'nivora.db');
    await switchToRole(s, 'main');
    await bootOutcome(s);
    await drive(s, `${REGISTER_FAMILIES} const list = await app.commands.run('list.create', { name: 'Errands' }); if (!list.ok) throw new Error('list.create failed');`);
  });
  after(async () => {
    await s?.stop();
    sandbox.remove();
  });

  it('"--capture" shows a 600 px window, centred, kept above and active', async () => {
    const id = await eventually(() => xWindowOf(s.hostPid(), 'capture'), 'the capture window on screen', 30000);
    const frame = geometryOf(id);
    assert.equal(frame.width, 600);
    assert.ok(Math.abs(frame.x + frame.width / 2 - rootWidth() / 2) <= 1, `centred: ${JSON.stringify(frame)}`);
    assert.match(x11('xprop', ['-id', id, '_NET_WM_STATE']), /_NET_WM_STATE_ABOVE/);
    await eventually(() => Number(x11('xdotool', ['getactivewindow']).trim()) === Number(id), 'the capture window active');
  });

  it('adds "Call the plumber tomorrow !high" with Enter, hides, and the task is stored', async () => {
    await switchToRole(s, 'capture');
    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null', [FIELD]), 'the capture field', 30000);
    // The window ends with its form: under the caption only the body's own padding.
    const band = 'return innerHeight - document.querySelector(".capture-win__note").getBoundingClientRect().bottom';
    await eventually(async () => (await s.exec(band)) <= 16, 'the window fitted to its form')
      .catch(async () => assert.fail(`${await s.exec(band)} px under the caption`));
    await s.screenshot('capture-light.png');
    await typeInto(s, FIELD, 'Call the plumber tomorrow !high');
    await press(s, ENTER);
    const [row] = await eventually(() => {
      const found = sqlRows(db, "SELECT title, importance, due_date FROM tasks WHERE deleted_at IS NULL AND title = 'Call the plumber'");
      return found.length === 1 ? found : null;
    }, 'the task row');
    assert.equal(row.importance, 'high');
    assert.ok(row.due_date, 'a due date from "tomorrow"');
    await eventually(() => xWindowOf(s.hostPid(), 'capture') === null, 'the capture window hidden');
  });

  it('shows again on capture_show with an empty field, and Escape hides it', async () => {
    await switchToRole(s, 'main');
    assert.deepEqual(await invoke(s, 'capture_show', {}), { value: 'capture' });
    await eventually(() => xWindowOf(s.hostPid(), 'capture'), 'the capture window shown again');
    await switchToRole(s, 'capture');
    await eventually(() => s.exec('return document.activeElement?.matches(arguments[0]) && document.activeElement.value === ""', [FIELD]),
      'the empty field focused');
    await press(s, ESCAPE);
    await eventually(() => xWindowOf(s.hostPid(), 'capture') === null, 'hidden by Escape');
  });

  it('is drawn dark and in Arabic', async () => {
    for (const [prefs, name] of [[{ mode: 'dark' }, 'capture-dark.png'], [{ mode: 'light', language: 'ar' }, 'capture-ar.png']]) {
      await switchToRole(s, 'main');
      await invoke(s, 'capture_show', {});
      await switchToRole(s, 'capture');
      await reloadWith(s, prefs, `document.querySelector(${JSON.stringify(FIELD)}) !== null`);
      await s.screenshot(name);
    }
  });

  it('hides when the focus moves to another window, and from a focused main capture_show answers "main"', async () => {
    await switchToRole(s, 'main');
    assert.deepEqual(await invoke(s, 'capture_show', {}), { value: 'capture' });
    const id = await eventually(() => xWindowOf(s.hostPid(), 'capture'), 'the capture window shown');
    await eventually(() => Number(x11('xdotool', ['getactivewindow']).trim()) === Number(id), 'the capture window active');
    // Started with "--capture", the program keeps its main window hidden until
    // it is opened again from the launcher, which brings it forward.
    await runHost(sandbox.env, []);
    const main = await eventually(() => xWindowOf(s.hostPid(), 'main'), 'the main window shown', 30000);
    x11('xdotool', ['windowactivate', '--sync', main]);
    await eventually(() => xWindowOf(s.hostPid(), 'capture') === null, 'hidden once the main window has the focus');
    await eventually(() => Number(x11('xdotool', ['getactivewindow']).trim()) === Number(main), 'the main window active');
    assert.deepEqual(await invoke(s, 'capture_show', {}), { value: 'main' });
    // Nothing shows late either.
    await new Promise((ok) => setTimeout(ok, 1000));
    assert.equal(xWindowOf(s.hostPid(), 'capture'), null);
  });
});

describe('the quick-capture window at scale 2', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox, { GDK_SCALE: '2' }, ['--capture']);
  });
  after(async () => {
    await s?.stop();
    sandbox.remove();
  });

  it('is 1200 px wide, twice the logical width', async () => {
    const id = await eventually(() => xWindowOf(s.hostPid(), 'capture'), 'the capture window on screen', 30000);
    await eventually(() => geometryOf(id).width === 1200, 'the window 1200 px wide')
      .catch(() => assert.fail(`the window is ${JSON.stringify(geometryOf(id))}`));
  });
});

const SEED = `${REGISTER_FAMILIES}
  const projectId = 'e2e-home';
  await app.repos.apply([
    { kind: 'project.insert', row: { id: projectId, name: 'Home life', order: 0 } },
  ], { now: new Date().toISOString(), origin: 'command' });
  await app.data.reload();
  const list = await app.commands.run('list.create', { name: 'Household', projectId });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  for (const title of ['Fix the tap', 'Buy bulbs']) {
    const task = await app.commands.run('createTaskFromQuickAdd', { parse: automation.parseQuickAdd(title, { now: new Date() }), listId });
    if (!task.ok) throw new Error('the task did not commit');
  }
  return { projectId, listId };`;

describe('the compact window', () => {
  let sandbox;
  let s;
  let seeded;
  // Rows, not the window's boot splash, and the page's splash gone.
  const DRAWN = `document.querySelector(".compact-win .mini-drill__name, .compact-win .task-row__title") !== null && ${SPLASH_GONE}`;
  const rowNames = () => s.exec('return [...document.querySelectorAll(".compact-win .mini-drill__name, .compact-win .task-row__title")].map((e) => e.textContent)');
  const openCompact = async () => {
    await switchToRole(s, 'main');
    await invoke(s, 'window_open', { req: { role: 'compact', title: 'Compact', focus: true, uiDir: 'ltr' } });
    await switchToRole(s, 'compact');
    await eventually(() => s.exec(`return ${DRAWN};`), 'the compact window drawn', 30000);
  };
  const clickRow = async (name) => {
    await eventually(async () => (await rowNames()).includes(name), `the row ${name}`);
    const clicked = await s.exec(`const row = [...document.querySelectorAll('.compact-win .mini-drill__row')].find((r) => r.textContent.includes(arguments[0]));
      if (!row) return false; row.id ||= 'e2e-row-' + Math.random().toString(36).slice(2); return row.id;`, [name]);
    await s.click(`#${clicked}`);
  };

  const db = () => join(sandbox.data, 'nivora.db');
  const rowIdOf = (title) => eventually(() => s.exec(`return [...document.querySelectorAll('.compact-win [data-task-id]')]
    .find((r) => r.querySelector('.task-row__title')?.textContent === arguments[0])?.dataset.taskId ?? null`, [title]), `the row ${title}`);
  const openRowMenu = async (title) => {
    await s.click(`#task-${await rowIdOf(title)} button[data-act="rowMenu"]`);
    await eventually(() => s.exec('return document.querySelector(".popover [role=menu]") !== null'), 'the row menu');
  };

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    seeded = await drive(s, SEED);
  });
  after(async () => {
    await s?.stop();
    sandbox.remove();
  });

  it('drills from projects to a list and its tasks', async () => {
    await openCompact();
    await s.screenshot('compact-projects-light.png');
    await clickRow('Home life');
    await clickRow('Household');
    await eventually(async () => {
      const names = await rowNames();
      return names.includes('Fix the tap') && names.includes('Buy bulbs');
    }, 'the list\'s tasks');
    await s.screenshot('compact-tasks-light.png');
  });

  it('comes back to the same place after a restart', async () => {
    const stored = await s.exec("return localStorage.getItem('nivora.windowState.compact/main')");
    assert.deepEqual(JSON.parse(stored), { drillLevel: 'tasks', drillItemId: `${seeded.projectId}/${seeded.listId}` });
    await s.stop();
    s = await startSession(sandbox);
    await bootOutcome(s);
    await openCompact();
    await eventually(async () => (await rowNames()).includes('Fix the tap'), 'the list\'s tasks after the restart', 30000);
  });

  it('duplicates from the row menu and ticks with a row key, both stored', async () => {
    await eventually(async () => (await rowNames()).includes('Buy bulbs'), 'the list\'s tasks');
    // The splash fades out over the first frames after a start.
    await eventually(() => s.exec('return document.querySelector(".boot--splash") === null'), 'the splash gone', 30000);
    await openRowMenu('Buy bulbs');
    await s.screenshot('compact-menu-light.png');
    const entries = await s.exec('return [...document.querySelectorAll(".popover [role=menuitem]")].map((e) => e.dataset.act)');
    assert.deepEqual(entries, ['openTaskWindow', 'startTimer', 'rename', 'moveDialog', 'moveUp', 'moveDown', 'indent', 'outdent', 'duplicate', 'deleteTask']);
    await s.click('.popover [role=menuitem][data-act="duplicate"]');
    await eventually(() => sqlRows(db(), "SELECT id FROM tasks WHERE deleted_at IS NULL AND title = 'Buy bulbs (copy)'").length === 1,
      'the duplicate in SQLite');
    const tap = await rowIdOf('Fix the tap');
    await s.exec('document.getElementById(arguments[0]).focus()', [`task-${tap}`]);
    await press(s, 'x');
    await eventually(() => sqlRows(db(), `SELECT status FROM tasks WHERE id = '${tap}'`)[0]?.status === 'done', 'the tick in SQLite');
  });

  it('drills into a task and shows its card', async () => {
    await s.click(`#task-${await rowIdOf('Buy bulbs')} .task-row__title`);
    await eventually(() => s.exec('return document.querySelector(".compact-win .compact-card")?.textContent ?? null'), 'the task card');
    assert.ok(await s.exec('return document.querySelector(".compact-task__title").textContent === "Buy bulbs"'));
    await s.screenshot('compact-task-light.png');
    await press(s, ['\uE00A', '\uE012']);
    await eventually(async () => (await rowNames()).includes('Buy bulbs (copy)'), 'back at the list with Alt+Left');
  });

  it('is drawn dark and in Arabic, with the row menu open', async () => {
    await reloadWith(s, { mode: 'dark' }, DRAWN);
    await s.screenshot('compact-dark.png');
    await openRowMenu('Buy bulbs (copy)');
    await s.screenshot('compact-menu-dark.png');
    await reloadWith(s, { mode: 'light', language: 'ar' }, DRAWN);
    await s.screenshot('compact-ar.png');
    await openRowMenu('Buy bulbs (copy)');
    await s.screenshot('compact-menu-ar.png');
  });
});
