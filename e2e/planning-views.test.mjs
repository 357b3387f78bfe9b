// The upcoming, board and priority matrix views as a person uses them, on a
// store dated from today: a real mouse drag to Tomorrow (and one refused on
// Overdue), a card lifted by keyboard into the next column, a row dropped on
// Delegate; each move read back from SQLite and undone with Ctrl+Z. Each view
// is drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, pressOnWindow, reloadBooted, sqlRows, startDisplay, startSession } from './harness.mjs';
import { mouseDrag, screenPoint } from './pointer.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

// Due dates are days from today; priorities are quadrant moves.
const SEED = `${REGISTER_FAMILIES}
  if (!app.commands.has('view.move')) app.commands.register(families.view);
  const list = await app.commands.run('list.create', { name: 'Home' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  const today = new Date();
  const day = (n) => { const d = new Date(today.getFullYear(), today.getMonth(), today.getDate() + n);
    return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0'); };
  const made = { listId, today: day(0), tomorrow: day(1) };
  const plan = [['Taxes', -2, 'do'], ['Call mum', 0, null], ['Dentist', 1, 'schedule'], ['Photos', null, null], ['Plants', 3, 'drop']];
  for (const [title, due, quadrant] of plan) {
    const parse = automation.parseQuickAdd(title, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
    if (!task.ok) throw new Error('the task did not commit');
    const taskId = task.result.consequences.taskId;
    made[title] = taskId;
    const week = { first: 1 };
    const toast = { key: 'toast.moved' };
    if (due !== null) await app.commands.run('view.move', { move: { kind: 'calendarDay', taskId, date: day(due) }, weekInfo: week, toast });
    if (quadrant) await app.commands.run('view.move', { move: { kind: 'quadrant', taskId, quadrant }, weekInfo: week, toast });
  }
  return made;`;

const WINDOW = 'Nivora|Upcoming|Board|Priority';

describe('planning views', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  const key = (keys) => pressOnWindow(display.display, s.hostPid(), keys);
  const field = (id, column) => sqlRows(db, `SELECT ${column} AS v FROM tasks WHERE id = '${id}'`)[0]?.v;
  const until = (probe, what) => eventually(() => (probe() ? true : null), what);
  const point = (css, fy = 0.5) => screenPoint(s, display.display, css, { fy, windowName: WINDOW });
  const openView = async (view, ready) => {
    await s.click(`.nav-item[data-arg="${view}"]`);
    await eventually(() => s.exec(`return document.querySelector(arguments[0]) !== null`, [ready]), `the ${view} view`);
  };
  async function shots(view, ready, name) {
    for (const [prefs, suffix] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await s.exec("for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem('nivora.pref.' + k, JSON.stringify(v));", [prefs]);
      await reloadBooted(s);
      await eventually(() => s.exec('return document.querySelector("#root nav.sidenav") !== null').catch(() => false), 'the shell after reload');
      await openView(view, ready);
      await s.screenshot(`${name}-${suffix}.png`);
    }
    await s.exec("localStorage.setItem('nivora.pref.language', JSON.stringify('en'))");
    await reloadBooted(s);
    await eventually(() => s.exec('return document.querySelector("#root nav.sidenav") !== null').catch(() => false), 'the shell in English');
  }

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    ids = await drive(s, SEED);
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('moves a task to Tomorrow by a mouse drag, refuses Overdue, and undoes the move', async () => {
    await openView('upcoming', `#task-${ids['Call mum']}`);
    const row = `#task-${ids['Call mum']}`;
    await mouseDrag(display.display, await point(row), await point('.bucket--tomorrow', 0.3));
    // WebKitGTK now and then drops a synthetic drag before it starts: drag once more, as a person would.
    const moved = () => field(ids['Call mum'], 'due_date') === ids.tomorrow;
    if (!(await until(moved, 'Call mum due tomorrow').then(() => true, () => false))) {
      await mouseDrag(display.display, await point(row), await point('.bucket--tomorrow', 0.3));
      await until(moved, 'Call mum due tomorrow');
    }
    key('ctrl+z');
    await until(() => field(ids['Call mum'], 'due_date') === ids.today, 'Call mum due today again');

    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null', [row]), 'the row back under Today');
    let refusal = null;
    await mouseDrag(display.display, await point(row), await point('.bucket--overdue', 0.3), {
      beforeRelease: async () => {
        refusal = await s.exec('return document.querySelector(".bucket--overdue .drop-label.is-invalid")?.textContent ?? null');
      },
    });
    assert.equal(refusal, 'Can’t move a task into Overdue');
    await s.exec('return new Promise((done) => setTimeout(done, 500))');
    assert.equal(field(ids['Call mum'], 'due_date'), ids.today);
  });

  it('lifts a card by keyboard into In progress and undoes it', async () => {
    await openView('board', '.board-col');
    await s.exec('document.getElementById("card-" + arguments[0]).focus()', [ids['Call mum']]);
    key('space');
    await eventually(() => s.exec('return [...document.querySelectorAll(".toast")].some((t) => t.textContent.includes("Picked up"))'), 'the lift note');
    await s.screenshot('board-lifted.png');
    key('Right');
    key('space');
    await until(() => field(ids['Call mum'], 'status') === 'wip', 'Call mum in progress');
    key('ctrl+z');
    await until(() => field(ids['Call mum'], 'status') === 'open', 'Call mum to do again');
  });

  it('drops a row on Delegate and undoes it', async () => {
    await openView('matrix', '.quad--delegate');
    // The seed's overdue tasks raise reminders that stay until closed over the lower half: drop above them.
    await mouseDrag(display.display, await point(`#task-${ids.Taxes}`), await point('.quad--delegate', 0.2));
    await until(() => field(ids.Taxes, 'importance') === 'low' && field(ids.Taxes, 'urgency') === 'high', 'Taxes delegated');
    key('ctrl+z');
    await until(() => field(ids.Taxes, 'importance') === 'high' && field(ids.Taxes, 'urgency') === 'high', 'Taxes back in Do now');
  });

  // The View button of every planning view opens its options; a switch there is stored and read back.
  it('opens View options on each planning view and keeps what it sets', async () => {
    const stored = (view) => s.exec(`const key = Object.keys(localStorage).find((k) => k.startsWith('nivora.viewPrefs.'));
      return key ? JSON.parse(localStorage.getItem(key)).views?.[arguments[0]] ?? null : null`, [view]);
    const rowsOf = () => s.exec(`const d = document.querySelector('[role="dialog"][aria-label="View options"]');
      return d ? [...d.querySelectorAll('[data-act]')].map((b) => b.dataset.arg ?? b.dataset.act) : null`);
    const cases = [
      ['upcoming', '.bucket', ['showDone', 'viewCollapseAll', 'viewReset']],
      ['board', '.board-col', ['viewReset']],
      ['matrix', '.quad', ['showDone', 'viewReset']],
      ['timeline', '.tl', ['project', 'list', 'none', 'showDone', 'showSub', 'viewReset']],
    ];
    for (const [view, ready, rows] of cases) {
      await openView(view, ready);
      await s.click('#anchor-viewopts');
      assert.deepEqual(await eventually(rowsOf, `the ${view} options`), rows, view);
      if (view === 'upcoming') await s.screenshot('view-options-upcoming.png');
      const flip = rows.includes('showDone') ? 'showDone' : null;
      if (flip !== null) {
        await s.click('[data-act="viewOption"][data-arg="showDone"]');
        await eventually(async () => (await stored(view))?.showDone === true, `${view} shows done tasks`);
      }
      key('Escape');
      await eventually(async () => (await rowsOf()) === null, `the ${view} options closed`);
    }
    await openView('upcoming', '.bucket');
    await s.click('#anchor-viewopts');
    await s.click('[data-act="viewCollapseAll"]');
    await eventually(() => s.exec(`return [...document.querySelectorAll('.bucket__head')].every((h) => h.getAttribute('aria-expanded') === 'false')`), 'every bucket folded');
    await s.click('#anchor-viewopts');
    await s.click('[data-act="viewReset"]');
    await eventually(async () => (await stored('upcoming')) === null, 'the upcoming options removed');
    await eventually(() => s.exec('return [...document.querySelectorAll(".toast")].some((t) => t.textContent.includes("View reset"))'), 'the reset note');
  });

  it('draws each view light, dark and in Arabic', async () => {
    await shots('upcoming', '.bucket', 'upcoming');
    await shots('board', '.board-card', 'board');
    await shots('matrix', '.quad', 'matrix');
  });
});
