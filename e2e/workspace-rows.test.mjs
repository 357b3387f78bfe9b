// A list's rows at the keyboard and the mouse, as a person uses them: X, F2,
// Alt+Down, Ctrl+], Ctrl+Z, Shift+F10, a drag to reorder and drags onto
// another list in the sidebar (Ctrl keeps), each step checked in the store's
// SQLite file.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, pressOnWindow, sqlRows, startDisplay, startSession } from './harness.mjs';
import { mouseDrag, screenPoint as screenPoint_, xdotool } from './pointer.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const SEED = `${REGISTER_FAMILIES}
  const made = {};
  for (const name of ['Errands', 'Chores']) {
    const list = await app.commands.run('list.create', { name });
    if (!list.ok) throw new Error('list.create failed');
    made[name] = list.result.consequences.listId;
  }
  for (const title of ['One', 'Two', 'Three']) {
    const parse = automation.parseQuickAdd(title, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: made.Errands });
    if (!task.ok) throw new Error('the task did not commit');
    made[title] = task.result.consequences.taskId;
  }
  return made;`;

const xdo = (args) => xdotool(display.display, args);
const screenPoint = (s, css, fy = 0.5) => screenPoint_(s, display.display, css, { fy, windowName: 'Nivora|Workspace|Errands' });
const drag = (from, to, options) => mouseDrag(display.display, from, to, options);

describe('list rows at the keyboard and the mouse', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  const key = (keys) => pressOnWindow(display.display, s.hostPid(), keys);
  const focusRow = (id) => s.exec('document.getElementById("task-" + arguments[0]).focus(); return document.activeElement.id;', [id]);
  const listsOf = (id) => sqlRows(db, `SELECT list_id FROM task_lists WHERE task_id = '${id}' ORDER BY list_id`).map((r) => r.list_id);
  const order = () => sqlRows(db, `SELECT task_id FROM task_lists WHERE list_id = '${ids.Errands}' ORDER BY "order"`).map((r) => r.task_id);
  const field = (id, column) => sqlRows(db, `SELECT ${column} AS v FROM tasks WHERE id = '${id}'`)[0]?.v;
  const until = (probe, what) => eventually(() => (probe() ? true : null), what);

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    ids = await drive(s, SEED);
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.Errands}`]), 'the list in the sidebar');
    await s.click(`#nav-${ids.Errands}`);
    await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body [role=treeitem]").length === 3'), 'three rows');
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('completes with X and undoes it with Ctrl+Z', async () => {
    await focusRow(ids.One);
    key('x');
    await until(() => field(ids.One, 'status') === 'done', 'One done');
    key('ctrl+z');
    await until(() => field(ids.One, 'status') === 'open', 'One open again');
  });

  it('renames inline with F2 and commits once on Enter', async () => {
    await focusRow(ids.Two);
    key('F2');
    await eventually(() => s.exec('return document.activeElement?.classList.contains("task-row__rename") === true'), 'the rename field');
    await s.screenshot('workspace-rows-rename.png');
    xdo(['type', '--delay', '30', 'Second']);
    key('Return');
    await until(() => field(ids.Two, 'title') === 'Second', 'the new title');
    await eventually(() => s.exec('return document.activeElement?.id === arguments[0]', [`task-${ids.Two}`]), 'the focus back on the row');
  });

  it('moves a row down with Alt+Down, nests it with Ctrl+] and takes that back with Ctrl+Z', async () => {
    await focusRow(ids.Two);
    key('alt+Down');
    await until(() => JSON.stringify(order()) === JSON.stringify([ids.One, ids.Three, ids.Two]), 'Two after Three');
    await eventually(() => s.exec('return document.activeElement?.id === arguments[0]', [`task-${ids.Two}`]), 'the moved row keeps focus');
    key('ctrl+bracketright');
    await until(() => field(ids.Two, 'parent_id') === ids.Three, 'Two under Three');
    key('ctrl+z');
    await until(() => field(ids.Two, 'parent_id') === null, 'Two back at the top level');
  });

  it('opens the row menu with Shift+F10', async () => {
    await focusRow(ids.One);
    key('shift+F10');
    await eventually(() => s.exec('return document.querySelector("[role=menu]")?.getAttribute("aria-label") ?? null'), 'the row menu')
      .then((label) => assert.match(label, /One/));
    await s.screenshot('workspace-rows-menu.png');
    key('Escape');
    await eventually(() => s.exec('return document.querySelector("[role=menu]") === null'), 'the menu closed');
  });

  it('reorders by dragging a row above another', async () => {
    const before = order();
    const from = await screenPoint(s, `#task-${ids.Two}`);
    const to = await screenPoint(s, `#task-${ids.One}`, 0.15);
    let selected = null;
    await drag(from, to, { beforeRelease: async () => { selected = await s.exec('return String(getSelection())'); } });
    await until(() => order()[0] === ids.Two, 'Two dragged to the top');
    assert.equal(selected, '', 'the drag selected no text in the rows');
    assert.deepEqual(order().slice().sort(), before.slice().sort());
  });

  it('keeps a row in both lists when it is dragged onto another list with Ctrl, and moves it without', async () => {
    const both = [ids.Errands, ids.Chores].sort();
    await drag(await screenPoint(s, `#task-${ids.One}`), await screenPoint(s, `#nav-${ids.Chores}`), { ctrl: true });
    await until(() => listsOf(ids.One).length === 2, 'One in a second list');
    assert.deepEqual(listsOf(ids.One), both);
    await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body [role=treeitem]").length === 3'), 'One still on the page');
    await drag(await screenPoint(s, `#task-${ids.Three}`), await screenPoint(s, `#nav-${ids.Chores}`));
    await until(() => JSON.stringify(listsOf(ids.Three)) === JSON.stringify([ids.Chores]), 'Three moved to Chores');
    assert.deepEqual(listsOf(ids.One), both);
  });
});

describe('a long list at the keyboard', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  const key = (keys) => pressOnWindow(display.display, s.hostPid(), keys);
  const status = (id) => sqlRows(db, `SELECT status AS v FROM tasks WHERE id = '${id}'`)[0]?.v;
  // Where a row stands in the list's visible part, in pixels from its top.
  const standing = (id) => s.exec(`const body = document.querySelector('.ws-list__body');
    const row = document.getElementById('task-' + arguments[0]);
    return row ? Math.round(row.getBoundingClientRect().top - body.getBoundingClientRect().top) : null;`, [id]);

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    ids = await drive(s, `${REGISTER_FAMILIES}
      const list = await app.commands.run('list.create', { name: 'Long' });
      if (!list.ok) throw new Error('list.create failed');
      const made = { list: list.result.consequences.listId, rows: [] };
      for (let i = 1; i <= 40; i += 1) {
        const parse = automation.parseQuickAdd('Row ' + i, { now: new Date() });
        const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: made.list });
        if (!task.ok) throw new Error('the task did not commit');
        made.rows.push(task.result.consequences.taskId);
      }
      return made;`);
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.list}`]), 'the list in the sidebar');
    await s.click(`#nav-${ids.list}`);
    await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body [role=treeitem]").length >= 40'), 'forty rows');
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('stays where the person is when a row is completed and when that is undone', async () => {
    const [row, next] = [ids.rows[19], ids.rows[20]];
    await s.exec(`const body = document.querySelector('.ws-list__body');
      const row = document.getElementById('task-' + arguments[0]);
      body.scrollTop += row.getBoundingClientRect().top - body.getBoundingClientRect().top - 120;`, [row]);
    await eventually(() => s.exec('document.getElementById(arguments[0])?.focus({ preventScroll: true }); return document.activeElement?.id === arguments[0]', [`task-${row}`]), 'the row focused');
    const at = await standing(row);
    key('x');
    await eventually(() => (status(row) === 'done' ? true : null), 'the row done');
    await eventually(() => s.exec('return document.activeElement?.id === arguments[0]', [`task-${next}`]), 'the focus on the next row');
    assert.equal(await standing(next), at, 'the next row took the completed row\'s place');
    key('ctrl+z');
    await eventually(() => (status(row) === 'open' ? true : null), 'the row open again');
    await eventually(async () => ((await standing(row)) === at ? true : null), 'the row back in its place');
    assert.equal(await standing(next), at + (await s.exec('return Math.round(document.getElementById(arguments[0]).getBoundingClientRect().height)', [`task-${row}`])));
  });
});
