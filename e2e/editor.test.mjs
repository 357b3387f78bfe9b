// The task editor in the main window's side panel as a person uses it: a row
// opens it, typed text is in SQLite even when Escape or Alt+Down follows at
// once (and leaves no journal entry), and the panel drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, press, reloadBooted, sqlRows, startDisplay, startSession,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const ESCAPE = '\uE00C';
const CONTROL = '\uE009';
const ALT = '\uE00A';
const DOWN = '\uE015';

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Errands' });
  if (!list.ok) throw new Error('list.create failed');
  const made = { list: list.result.consequences.listId };
  for (const title of ['Buy milk', 'Post the letter', 'Call the plumber']) {
    const parse = automation.parseQuickAdd(title, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: made.list });
    if (!task.ok) throw new Error('the task did not commit');
    made[title] = task.result.consequences.taskId;
  }
  return made;`;

const type = (s, text) => press(s, ...[...text]);

describe('the task editor in the side panel', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  const titleOf = (id) => sqlRows(db, `SELECT title FROM tasks WHERE id = '${id}'`)[0]?.title;
  const journalCount = () => drive(s, 'return await automation.app.commands.journal.count();');
  const panelTask = () => s.exec(`return document.querySelector('.app-panel .editor-title__input')
    ? globalThis.__NIVORA_AUTOMATION__.app.ui.get().panel?.taskId ?? null : null;`);

  async function openList() {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.list}`]), 'the list in the sidebar');
    await s.click(`#nav-${ids.list}`);
    await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body [role=treeitem]").length === 3'), 'three rows', 30000);
  }

  async function openFromRow(id) {
    await s.click(`.ws-list__body [data-task-id="${id}"] .task-row__title`);
    await eventually(async () => (await panelTask()) === id, 'the editor of the clicked row', 30000);
  }

  /** Focuses the title field with its text selected, so typing replaces it. */
  async function retitle(text) {
    await s.click('.app-panel .editor-title__input');
    await press(s, [CONTROL, 'a']);
    await type(s, text);
  }

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    ids = await drive(s, SEED);
    await openList();
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('opens a row in the panel; text typed and left with Escape at once is in SQLite', async () => {
    await openFromRow(ids['Buy milk']);
    await retitle('Buy oat milk');
    await press(s, ESCAPE);
    await eventually(() => (titleOf(ids['Buy milk']) === 'Buy oat milk' ? true : null), 'the typed title in SQLite', 30000);
    await press(s, ESCAPE);
    await eventually(() => s.exec('return document.querySelector(".app-panel") === null'), 'the panel closed');
    assert.equal(await journalCount(), 0);
  });

  it('saves text typed right before Alt+Down, moves to the next task and leaves no journal entry', async () => {
    await openFromRow(ids['Post the letter']);
    await retitle('Post the parcel');
    await press(s, [ALT, DOWN]);
    await eventually(async () => (await panelTask()) === ids['Call the plumber'], 'the next task in the panel', 30000);
    await eventually(() => (titleOf(ids['Post the letter']) === 'Post the parcel' ? true : null), 'the typed title in SQLite', 30000);
    await eventually(async () => (await journalCount()) === 0, 'an empty journal');
    await s.screenshot('editor-panel-light.png');
  });

  it('draws the panel dark and right to left in Arabic', async () => {
    for (const [prefs, file] of [[{ mode: 'dark' }, 'editor-panel-dark.png'], [{ mode: 'light', language: 'ar' }, 'editor-panel-ar.png']]) {
      await s.exec("for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem('nivora.pref.' + k, JSON.stringify(v));", [prefs]);
      await reloadBooted(s);
      await eventually(() => s.exec('return document.querySelector("#root nav.sidenav") !== null').catch(() => false), 'the shell after reload', 30000);
      await openList();
      await openFromRow(ids['Buy milk']);
      if (prefs.language === 'ar') assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
      await s.screenshot(file);
    }
  });
});
