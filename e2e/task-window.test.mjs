// A task in its own window as a person uses it: the editor's open-in-window
// button opens it beside the main window, a title typed there is in SQLite
// after Ctrl+W closed it, its "Edit time" opens the time dialog there, a
// task it moved to and deleted comes back by its own undo, and the window
// drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, bootOutcome, drive, eventually, handlesByRole, makeSandbox, press, sqlRows, startDisplay, startSession,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const CONTROL = '\uE009';

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Errands' });
  if (!list.ok) throw new Error('list.create failed');
  const parse = automation.parseQuickAdd('Buy milk', { now: new Date() });
  const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: list.result.consequences.listId });
  if (!task.ok) throw new Error('the task did not commit');
  return { list: list.result.consequences.listId, task: task.result.consequences.taskId };`;

const type = (s, text) => press(s, ...[...text]);

describe('the task window', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  let main;
  const titleOf = (id) => sqlRows(db, `SELECT title FROM tasks WHERE id = '${id}'`)[0]?.title;
  const panelTask = () => s.exec(`return document.querySelector('.app-panel .editor-title__input')
    ? globalThis.__NIVORA_AUTOMATION__.app.ui.get().panel?.taskId ?? null : null;`);

  /** The handle of the task window, once the session lists it. */
  async function taskWindow() {
    return eventually(async () => {
      const { task } = await handlesByRole(s);
      if (task) {
        await s.switchTo(task);
        return task;
      }
      await s.switchTo(main);
      return null;
    }, 'the task window', 60000);
  }

  /** From the main window: the list's row into the panel, then the panel's open-in-window button. */
  async function openFromEditor() {
    await s.switchTo(main);
    await eventually(async () => {
      if ((await panelTask()) === ids.task) return true;
      await s.click(`.ws-list__body [data-task-id="${ids.task}"] .task-row__title`).catch(() => {});
      return false;
    }, 'the editor of the row', 30000);
    await s.click('.app-panel [data-act="openTaskWindow"]');
    const handle = await taskWindow();
    await eventually(() => s.exec('return document.querySelector(".task-win .editor-title__input") !== null').catch(() => false), 'the editor in the window', 60000);
    return handle;
  }

  async function closed() {
    await s.switchTo(main);
    await eventually(async () => {
      const roles = await handlesByRole(s);
      await s.switchTo(main);
      return !roles.task;
    }, 'the task window closed', 60000);
  }

  async function closedBy(keys) {
    await press(s, keys);
    await closed();
  }

  async function closedByButton() {
    await s.click('.task-win .win-chrome [data-act="window-close"]');
    await closed();
  }

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    // The hidden quick-capture window is listed too: find main by its role.
    main = await eventually(async () => (await handlesByRole(s)).main ?? null, 'the main window');
    await s.switchTo(main);
    ids = await drive(s, SEED);
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.list}`]), 'the list in the sidebar');
    await s.click(`#nav-${ids.list}`);
    await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body [role=treeitem]").length === 1'), 'the row', 30000);
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('opens from the editor; a title typed there is in SQLite once Ctrl+W closed the window', async () => {
    await openFromEditor();
    assert.equal(await s.exec('return document.querySelector(".task-win .win-chrome__text").textContent'), 'Buy milk');
    await eventually(async () => {
      if ((await s.exec('return document.querySelector(".task-win .editor-title__input").value')) === 'Buy oat milk') return true;
      await s.click('.task-win .editor-title__input');
      await press(s, [CONTROL, 'a']);
      await type(s, 'Buy oat milk');
      return false;
    }, 'the typed title in the field', 30000);
    // The time section's "Edit time" opens its dialog in this window too.
    await eventually(async () => {
      if (await s.exec('return document.querySelector(\'[data-dialog="timeEdit"]\') !== null')) return true;
      await s.click('.task-win [data-act="editTime"]').catch(() => {});
      return false;
    }, 'the time dialog in the task window', 30000);
    await press(s, '\uE00C');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="timeEdit"]\') === null'), 'the time dialog closed');
    await closedBy([CONTROL, 'w']);
    assert.equal(titleOf(ids.task), 'Buy oat milk');
  });

  it('hosts the dialogs its editor opens: time spent set there is in SQLite', async () => {
    await openFromEditor();
    const spent = () => sqlRows(db, `SELECT COALESCE(SUM(seconds), 0) AS s FROM time_entries WHERE task_id = '${ids.task}'`)[0].s;
    assert.equal(spent(), 0);
    await s.click('.task-win #sec-time [data-act="editTime"]');
    // The field opens focused with its text selected, so typing replaces it.
    await eventually(() => s.exec(`const field = document.querySelector('[role=dialog] #time-edit-spent');
      return field !== null && field === document.activeElement && field.selectionStart === 0 && field.selectionEnd === field.value.length;`).catch(() => false),
    'the time dialog with its field selected', 30000);
    await type(s, '90');
    await s.click('[role=dialog] [data-act="saveTime"]');
    await eventually(() => s.exec('return document.querySelector("[role=dialog]") === null'), 'the dialog closed', 30000);
    await eventually(() => spent() === 5400, 'the time spent in SQLite', 30000);
    await closedByButton();
  });

  it('draws the window light, dark and right to left in Arabic', async () => {
    const looks = [[{ mode: 'light' }, 'task-window-light.png'], [{ mode: 'dark' }, 'task-window-dark.png'], [{ mode: 'light', language: 'ar' }, 'task-window-ar.png']];
    for (const [prefs, file] of looks) {
      await s.switchTo(main);
      // Preferences live in the shared device storage; the new window reads them as it boots.
      await s.exec("for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem('nivora.pref.' + k, JSON.stringify(v));", [prefs]);
      await openFromEditor();
      if (prefs.language === 'ar') {
        await eventually(() => s.exec('return getComputedStyle(document.body).direction === "rtl"'), 'the window right to left', 60000);
      }
      // The page's splash fades out over the editor; the picture waits until it is gone.
      await eventually(() => s.exec('return document.querySelector(".boot--splash, .boot-splash") === null'), 'the splash gone', 60000);
      await s.screenshot(file);
      await closedByButton();
    }
  });

  it('moved to the next task and deleting it, keeps the undo itself; the undo brings the task back in SQLite', async () => {
    const second = await drive(s, `${REGISTER_FAMILIES}
      const parse = automation.parseQuickAdd('Buy bread', { now: new Date() });
      const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: args[0] });
      if (!task.ok) throw new Error('the task did not commit');
      return task.result.consequences.taskId;`, [ids.list]);
    const deletedAt = () => sqlRows(db, `SELECT deleted_at FROM tasks WHERE id = '${second}'`)[0]?.deleted_at;
    await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body [role=treeitem]").length === 2'), 'both rows', 30000);
    await openFromEditor();
    const barTitle = () => s.exec('return document.querySelector(".task-win .win-chrome__text")?.textContent ?? null');
    // The new task sits either side of the first: the editor's arrows move to it.
    await eventually(async () => {
      if ((await barTitle()) === 'Buy bread') return true;
      await s.click('.task-win [data-act="nextTask"]').catch(() => {});
      if ((await barTitle()) === 'Buy bread') return true;
      await s.click('.task-win [data-act="prevTask"]').catch(() => {});
      return false;
    }, 'the window on the other task', 30000);
    await eventually(async () => {
      if (await s.exec('return document.querySelector(\'.task-win [role="menu"]\') !== null')) return true;
      await s.click('.task-win #anchor-editor-more');
      return false;
    }, 'the actions menu', 30000);
    await s.click('.task-win [role="menu"] [data-act="deleteTask"]');
    await eventually(() => deletedAt() !== null && deletedAt() !== undefined, 'the task deleted in SQLite', 30000);
    await eventually(() => s.exec('return document.querySelector(\'.task-win [data-act="undo"]\') !== null'), 'the undo in the window', 30000);
    await s.click('.task-win [data-act="undo"]');
    await eventually(() => deletedAt() === null, 'the task back in SQLite', 30000);
    await eventually(async () => (await barTitle()) === 'Buy bread', 'the editor back on the task', 30000);
    await closedBy([CONTROL, 'w']);
  });
});
