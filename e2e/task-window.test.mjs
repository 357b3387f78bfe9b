// A task in its own window as a person uses it: the editor's open-in-window
// button opens it beside the main window, a title typed there is in SQLite
// after Ctrl+W or Alt+F4 closed it, its "Edit time" opens the time dialog
// there, a task it moved to and deleted comes back by its own undo, its own
// task deleted hands the undo to a shown main window or keeps it while main
// is minimised, and the window drawn light, dark and in Arabic, also in its
// deleted and locked states.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, bootOutcome, drive, eventually, handlesByRole, makeSandbox, press, sqlRows, startDisplay, startSession, x11On, xWindowOf,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const CONTROL = '\uE009';
const SHIFT = '\uE008';
const F6 = '\uE036';

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Errands' });
  if (!list.ok) throw new Error('list.create failed');
  const parse = automation.parseQuickAdd('Buy milk', { now: new Date() });
  const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: list.result.consequences.listId });
  if (!task.ok) throw new Error('the task did not commit');
  return { list: list.result.consequences.listId, task: task.result.consequences.taskId };`;

const type = (s, text) => press(s, ...[...text]);
const PIN = '12345678';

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
    // The window may be gone before the driver releases the keys: that is the close itself.
    await press(s, keys).catch((error) => {
      if (!/no such window/.test(String(error?.message))) throw error;
    });
    await closed();
  }

  async function closedByButton() {
    await s.click('.task-win .win-chrome [data-act="window-close"]');
    await closed();
  }

  /** Types `title` over the window's title field until the field holds it. */
  async function retitle(title) {
    await eventually(async () => {
      if ((await s.exec('return document.querySelector(".task-win .editor-title__input").value')) === title) return true;
      await s.click('.task-win .editor-title__input');
      await press(s, [CONTROL, 'a']);
      await type(s, title);
      return false;
    }, 'the typed title in the field', 30000);
  }

  async function deleteFromMenu() {
    await eventually(async () => {
      if (await s.exec('return document.querySelector(\'.task-win [role="menu"]\') !== null')) return true;
      await s.click('.task-win #anchor-editor-more');
      return false;
    }, 'the actions menu', 30000);
    await s.click('.task-win [role="menu"] [data-act="deleteTask"]');
  }

  const deletedAt = (id) => sqlRows(db, `SELECT deleted_at FROM tasks WHERE id = '${id}'`)[0]?.deleted_at;
  const stateShown = (kind) => s.exec(`return document.querySelector('.task-win .editor-title__input') === null
    && document.querySelector('.task-win [data-act="${kind === 'deleted' ? 'undo' : 'unlock'}"]') !== null`).catch(() => false);

  /** The open window's state drawn light, dark and in Arabic, through its own settings; back to light English after. */
  async function shots(name) {
    for (const [mode, language, file] of [['light', 'en', 'light'], ['dark', 'en', 'dark'], ['light', 'ar', 'ar']]) {
      await drive(s, "automation.app.settings.set('mode', args[0]); automation.app.settings.set('language', args[1]);", [mode, language]);
      await eventually(() => s.exec('return document.documentElement.lang === arguments[0]', [language]), `the ${language} window`);
      await s.screenshot(`${name}-${file}.png`);
    }
    await drive(s, "automation.app.settings.set('mode', 'light'); automation.app.settings.set('language', 'en');");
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

  it('F6 and Shift+F6 move the focus between the window\'s regions', async () => {
    await openFromEditor();
    // The innermost region holding the focus: title strip, bar, body or toasts.
    const region = () => s.exec(`const regions = [...document.querySelectorAll('.win-chrome, .win-bar, .win-body, .toast-region')]
      .filter((r) => r.contains(document.activeElement));
      return regions.length ? regions[regions.length - 1].classList[0] : null;`);
    await s.click('.task-win .editor-title__input');
    const start = await region();
    assert.equal(start, 'win-body');
    await press(s, F6);
    const next = await eventually(async () => {
      const now = await region();
      return now !== null && now !== start ? now : null;
    }, 'the focus in another region');
    await press(s, [SHIFT, F6]);
    await eventually(async () => (await region()) === start, `Shift+F6 back from ${next} to the body`);
    await closedByButton();
  });

  it('opens the sub-task field\'s help beside that field\'s own help button', async () => {
    await openFromEditor();
    await eventually(async () => {
      if (await s.exec('return document.getElementById("qah-title") !== null')) return true;
      await s.click('.task-win #anchor-subQahelp').catch(() => {});
      return false;
    }, 'the quick-add help', 30000);
    // The popover's near edge meets the button it came from, below or above it.
    const gap = await eventually(() => s.exec(`const b = document.getElementById('anchor-subQahelp').getBoundingClientRect();
      const p = document.getElementById('qah-title').closest('.overlay').getBoundingClientRect();
      return p.height > 0 ? Math.min(Math.abs(p.top - b.bottom), Math.abs(b.top - p.bottom)) : null;`), 'the help laid out');
    assert.ok(gap <= 16, `the help sits ${gap} px from its button`);
    await shots('task-window-subtask-help');
    await press(s, '\uE00C');
    await eventually(() => s.exec('return document.getElementById("qah-title") === null'), 'the help closed');
    await closedByButton();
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

  it('Alt+F4 closes it once the typed title is saved', async () => {
    await s.switchTo(main);
    // The screenshots above left Arabic in the shared storage a new window boots from.
    await s.exec("localStorage.setItem('nivora.pref.mode', '\"light\"'); localStorage.setItem('nivora.pref.language', '\"en\"');");
    await openFromEditor();
    const label = await drive(s, 'return automation.label;');
    const x11 = x11On(display.display);
    const win = await eventually(() => xWindowOf(display.display, s.hostPid(), label), 'the task window on screen');
    await retitle('Buy rice milk');
    // The window manager's close: the host stops it until main has flushed every window.
    x11('xdotool', ['windowactivate', '--sync', win]);
    x11('xdotool', ['key', '--clearmodifiers', 'alt+F4']);
    await closed();
    assert.equal(titleOf(ids.task), 'Buy rice milk');
  });

  it('deleting its task with main shown closes the window; main offers the undo', async () => {
    await openFromEditor();
    await deleteFromMenu();
    await closed();
    await eventually(() => typeof deletedAt(ids.task) === 'string', 'the task deleted in SQLite', 30000);
    const undo = await eventually(() => s.exec(`const toast = [...document.querySelectorAll('.toast')].find((t) => t.textContent.includes('Buy rice milk'));
      const b = [...(toast?.querySelectorAll('button') ?? [])].find((e) => e.textContent.trim() === 'Undo');
      if (!b) return null; b.id ||= 'e2e-undo'; return b.id;`), 'the undo in main', 30000);
    await s.click(`#${undo}`);
    await eventually(() => deletedAt(ids.task) === null, 'the task back in SQLite', 30000);
  });

  it('deleting its task with main minimised keeps the undo in the window; unused, the window closes by itself', async () => {
    const x11 = x11On(display.display);
    const mainWin = await eventually(() => xWindowOf(display.display, s.hostPid(), 'main'), 'main on screen');
    await eventually(async () => {
      await s.switchTo(main);
      await s.click(`.ws-list__body [data-task-id="${ids.task}"] .task-row__title`).catch(() => {});
      return s.exec('return document.querySelector(".ws-list__body [role=treeitem]") !== null');
    }, 'the list shown');
    await openFromEditor();
    x11('xdotool', ['windowminimize', '--sync', mainWin]);
    await deleteFromMenu();
    await eventually(() => stateShown('deleted'), 'the deleted state with its undo', 30000);
    // The window shows the delete as soon as it is applied; the write commits a moment later.
    await eventually(() => typeof deletedAt(ids.task) === 'string', 'the task deleted in SQLite', 30000);
    await s.click('.task-win [data-act="undo"]');
    await eventually(() => deletedAt(ids.task) === null, 'the task back in SQLite', 30000);
    await eventually(() => s.exec('return document.querySelector(".task-win .editor-title__input") !== null'), 'the editor again', 30000);
    // Deleted again and left alone, the window goes once the undo time has passed.
    await deleteFromMenu();
    await eventually(() => stateShown('deleted'), 'the deleted state again', 30000);
    await closed();
    await eventually(() => typeof deletedAt(ids.task) === 'string', 'the task still deleted in SQLite', 30000);
    x11('xdotool', ['windowactivate', '--sync', mainWin]);
    // Main restores from its own model, which may not have seen the delete yet on a busy machine.
    await eventually(() => drive(s, `${REGISTER_FAMILIES}
      return (await app.commands.run('task.restore', { taskId: args[0] })).ok;`, [ids.task]), 'task.restore from main', 30000);
    await eventually(() => deletedAt(ids.task) === null, 'the task restored', 30000);
  });

  it('shows its task deleted elsewhere and its list locked, light, dark and in Arabic; undo and unlock lead back', async () => {
    await openFromEditor();
    const windowHandle = (await handlesByRole(s)).task;
    await s.switchTo(main);
    await drive(s, `${REGISTER_FAMILIES}
      const gone = await app.commands.run('task.delete', { taskIds: [args[0]] });
      if (!gone.ok) throw new Error('task.delete failed');`, [ids.task]);
    await s.switchTo(windowHandle);
    await eventually(() => stateShown('deleted'), 'the deleted state', 30000);
    await shots('task-window-deleted');
    await s.click('.task-win [data-act="undo"]');
    await eventually(() => deletedAt(ids.task) === null, 'the task back in SQLite', 30000);
    await eventually(() => s.exec('return document.querySelector(".task-win .editor-title__input") !== null'), 'the editor again', 30000);

    await s.switchTo(main);
    await drive(s, `${REGISTER_FAMILIES}
      if ((await app.session.setPin(args[1])) !== 'set') throw new Error('the PIN was not set');
      const locked = await app.commands.run('workspace.lock', { id: args[0] });
      if (!locked.ok) throw new Error('workspace.lock failed');
      await app.session.lockNow();`, [ids.list, PIN]);
    await s.switchTo(windowHandle);
    await eventually(() => stateShown('locked'), 'the locked state', 30000);
    await shots('task-window-locked');
    await s.click('.task-win [data-act="unlock"]');
    await eventually(() => s.exec('const f = document.querySelector(\'input[data-pin="unlock"]\'); return f !== null && !f.disabled;'), 'the unlock dialog', 30000);
    await s.click('input[data-pin="unlock"]');
    await type(s, PIN);
    await s.click('[data-act="confirmUnlock"]');
    await eventually(() => s.exec('return document.querySelector(".task-win .editor-title__input") !== null'), 'the editor after unlocking', 60000);
    await closedByButton();
  });
});
