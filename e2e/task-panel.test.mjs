// A task opened in the side panel as a person meets it: sub-tasks typed into
// the panel's add field and completed from the keyboard, a dependency chosen
// in the picker and removed from its chip; every step checked in the store's
// SQLite file, and the panel drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const ENTER = '\uE007';
const type = (s, text) => press(s, ...[...text]);

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Trip' });
  if (!list.ok) throw new Error('list.create failed');
  const made = { list: list.result.consequences.listId };
  for (const title of ['Plan trip', 'Get visa', 'Renew passport']) {
    const parse = automation.parseQuickAdd(title, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: made.list });
    if (!task.ok) throw new Error('the task did not commit');
    made[title] = task.result.consequences.taskId;
  }
  return made;`;

describe('the open task in the side panel', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  const children = () => sqlRows(db, `SELECT title, status FROM tasks WHERE parent_id = '${ids['Plan trip']}' AND deleted_at IS NULL ORDER BY "order"`);
  const waitsFor = () => sqlRows(db, `SELECT predecessor_id AS p FROM task_dependencies WHERE successor_id = '${ids['Plan trip']}' AND deleted_at IS NULL`).map((r) => r.p);
  const inPanel = (css) => s.exec('return document.querySelector(".editor-frame " + arguments[0]) !== null', [css]);

  async function openTrip() {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.list}`]), 'the list in the sidebar');
    await s.click(`#nav-${ids.list}`);
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`task-${ids['Plan trip']}`]), 'the task row');
    await s.click(`#task-${ids['Plan trip']} .task-row__title`);
    await eventually(() => inPanel('.editor-head'), 'the panel with its header');
  }

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    ids = await drive(s, SEED);
    await openTrip();
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('adds two sub-tasks from the panel and completes one with X', async () => {
    await s.click('.sub-add .quick-add__input');
    for (const title of ['Book flight', 'Pack bags']) {
      await type(s, title);
      await press(s, ENTER);
    }
    await eventually(() => children().length === 2, 'two sub-task rows');
    assert.deepEqual(children(), [{ title: 'Book flight', status: 'open' }, { title: 'Pack bags', status: 'open' }]);
    assert.equal(await s.exec('return document.querySelector(".sub-add .quick-add__input").value'), '');
    await eventually(() => s.exec('return document.querySelector(".sub-add .inline-msg")?.textContent.includes("sub-tasks") ?? false'), 'the parent notice');
    await eventually(() => s.exec('return document.querySelectorAll("#sec-sub [role=treeitem]").length === 2'), 'two rows in the section');
    await s.exec('document.querySelector("#sec-sub [role=treeitem]").focus()');
    await press(s, 'x');
    await eventually(() => children()[0]?.status === 'done', 'the first sub-task done');
  });

  it('adds a first dependency through the picker and removes it from its chip', async () => {
    // As the timeline's row menu does: the task has no dependency row yet.
    assert.equal(await inPanel('.dep-row'), false);
    await drive(s, 'automation.app.ui.patch({ overlay: { type: "dependency", arg: args[0] } });', [ids['Plan trip']]);
    await eventually(() => s.exec('return document.querySelector("[data-dialog=dep-picker] input") !== null'), 'the picker');
    await type(s, 'visa');
    await eventually(() => s.exec('return document.querySelectorAll("#dep-options [role=option]").length === 1'), 'one candidate');
    await s.click('#dep-options [role=option]');
    await s.click('[data-dialog="dep-picker"] [data-act="saveDependency"]');
    await eventually(() => waitsFor().length === 1, 'the dependency row');
    assert.deepEqual(waitsFor(), [ids['Get visa']]);
    await eventually(() => inPanel('.dep-row .badge'), 'the chip in the panel');
    await s.screenshot('task-panel-light.png');
  });

  it('draws the panel dark and right to left in Arabic', async () => {
    const ready = 'document.querySelector("#root nav.sidenav") !== null';
    await reloadWithPrefs(s, { mode: 'dark' }, ready);
    await openTrip();
    await eventually(() => inPanel('.dep-row .badge'), 'the chip after reload');
    await s.screenshot('task-panel-dark.png');
    await reloadWithPrefs(s, { mode: 'light', language: 'ar' }, ready);
    await openTrip();
    assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
    await eventually(() => inPanel('.dep-row .badge'), 'the chip in Arabic');
    await s.screenshot('task-panel-ar.png');
    await s.click('.dep-row .badge__x');
    await eventually(() => waitsFor().length === 0, 'the dependency removed');
  });
});
