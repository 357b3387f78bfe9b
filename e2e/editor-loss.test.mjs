// Nothing typed in the task editor is lost, as a person meets it: notes typed
// and Ctrl+Q at once are in SQLite after a restart; a title typed in a task
// window closed by Alt+F4 is in SQLite; with the store held busy from the
// sqlite3 shell the editor says "Couldn't save", its Try again saves once the
// shell lets go, and a value still refused when the panel closes is saved at
// the next start; a list turned view-only meanwhile keeps the value out of
// SQLite, retried or not; and a task added in Arabic from a list's quick-add bar.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, bootOutcome, drive, ended, eventually, handlesByRole, hostsOn, killTree, makeSandbox, press, pressOnWindow, sqlRows,
  startDisplay, startSession, x11On,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const CONTROL = '\uE009';
const ESCAPE = '\uE00C';
const ENTER = '\uE007';

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Errands' });
  if (!list.ok) throw new Error('list.create failed');
  const made = { list: list.result.consequences.listId };
  for (const title of args[0]) {
    const parse = automation.parseQuickAdd(title, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: made.list });
    if (!task.ok) throw new Error('the task did not commit');
    made[title] = task.result.consequences.taskId;
  }
  return made;`;

const type = (s, text) => press(s, ...[...text]);
const panelTask = (s) => s.exec(`return document.querySelector('.app-panel .editor-title__input')
  ? globalThis.__NIVORA_AUTOMATION__.app.ui.get().panel?.taskId ?? null : null;`);
const shown = (s, css) => s.exec('return document.querySelector(arguments[0]) !== null', [css]).catch(() => false);

/** The local calendar day `days` from today, as the store writes due dates. */
function localDay(days) {
  const d = new Date();
  d.setDate(d.getDate() + days);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

async function openList(s, ids, rows) {
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.list}`]), 'the list in the sidebar', 30000);
  await s.click(`#nav-${ids.list}`);
  await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body [role=treeitem]").length === arguments[0]', [rows]), 'the rows', 30000);
}

/** Clicks the row until its task is in the side panel: a click lost under load is clicked again. */
function openFromRow(s, id) {
  return eventually(async () => {
    if ((await panelTask(s)) === id) return true;
    await s.click(`.ws-list__body [data-task-id="${id}"] .task-row__title`).catch(() => {});
    return null;
  }, 'the editor of the clicked row', 60000);
}

/** Focuses a text field with its text selected, so typing replaces it. */
async function focusSelected(s, css) {
  await eventually(async () => {
    await s.exec('document.querySelector(arguments[0])?.scrollIntoView({ block: "center" })', [css]).catch(() => {});
    await s.click(css).catch(() => {});
    return (await s.exec('return document.activeElement === document.querySelector(arguments[0])', [css])) ? true : null;
  }, `${css} focused`, 30000).catch(async (error) => {
    throw new Error(`${error.message}; focused: ${await s.exec('const a = document.activeElement; return a ? a.outerHTML.slice(0, 200) : null;')}; found: ${await shown(s, css)}`);
  });
  await press(s, [CONTROL, 'a']);
}

/** A sqlite3 shell holding the store's write lock until `release`, or until `commit` ends it with `sql` written. */
async function holdStoreBusy(db) {
  const shell = spawn('sqlite3', [db], { stdio: ['pipe', 'pipe', 'inherit'] });
  let out = '';
  shell.stdout.on('data', (c) => (out += c));
  shell.stdin.write("PRAGMA busy_timeout = 10000;\nBEGIN EXCLUSIVE;\nSELECT 'held';\n");
  await eventually(() => (out.includes('held') ? true : null), 'the exclusive transaction', 20000);
  let done = false;
  const end = async (tail) => {
    if (done) return;
    done = true;
    const gone = new Promise((ok) => shell.once('exit', ok));
    shell.stdin.end(`${tail}\n.quit\n`);
    await gone;
  };
  return {
    release: () => end('ROLLBACK;'),
    commit: (sql) => end(`${sql};\nCOMMIT;`),
    kill: () => shell.kill(),
  };
}

/**
 * A fresh program on its own data folder; `restart` stops it (the host killed if
 * still running) and starts it again on the same folder.
 */
async function withRestart(body) {
  const sandbox = makeSandbox(display.display);
  const sessions = [await startSession(sandbox)];
  const current = () => sessions.at(-1);
  try {
    assert.deepEqual(await bootOutcome(current()), { crashed: false, shell: 'shell' });
    await body({
      s: current(),
      db: join(sandbox.data, 'nivora.db'),
      async restart() {
        await current().stop();
        sessions.push(await startSession(sandbox));
        assert.deepEqual(await bootOutcome(current()), { crashed: false, shell: 'shell' });
        return current();
      },
    });
  } finally {
    for (const session of sessions) await session.stop();
    for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
    sandbox.remove();
  }
}

const journalCount = (s) => drive(s, 'return await automation.app.commands.journal.count();');

describe('what was typed survives a restart', () => {
  it('notes typed and Ctrl+Q pressed at once are in SQLite after a restart', () => withRestart(async ({ s, db, restart }) => {
    const ids = await drive(s, SEED, [['Book the dentist']]);
    await openList(s, ids, 1);
    await openFromRow(s, ids['Book the dentist']);
    const notes = '.app-panel .notes-card textarea';
    await focusSelected(s, notes);
    const text = 'Ask about the Tuesday slot';
    await type(s, text);
    await eventually(async () => ((await s.exec('return document.querySelector(arguments[0]).value', [notes])) === text ? true : null), 'the typed notes');
    // Well inside the 600 ms pause: the write has not started when the quit comes.
    const pid = s.hostPid();
    pressOnWindow(display.display, pid, 'ctrl+q');
    await eventually(() => ended(pid), 'the host to end', 20000);
    const again = await restart();
    await eventually(async () => ((await journalCount(again)) === 0 ? true : null), 'the journal replayed', 30000);
    assert.deepEqual(sqlRows(db, `SELECT description FROM tasks WHERE id = '${ids['Book the dentist']}'`), [{ description: text }]);
  }));

  it('"Couldn\'t save", the panel closed, the store let go, the program started again: the title is in SQLite', () => withRestart(async ({ s, db, restart }) => {
    const ids = await drive(s, SEED, [['Renew the passport']]);
    const task = ids['Renew the passport'];
    await openList(s, ids, 1);
    await openFromRow(s, task);
    const busy = await holdStoreBusy(db);
    try {
      await focusSelected(s, '.app-panel .editor-title__input');
      await type(s, 'Renew both passports');
      await press(s, ENTER);
      await eventually(() => shown(s, '.app-panel .save-status.is-error [data-act="retrySave"]'), 'the failed save status', 60000);
      await press(s, ESCAPE);
      await eventually(() => s.exec('return document.querySelector(".app-panel") === null'), 'the panel closed', 30000);
      // The closing editor keeps what failed in the journal for the next start.
      await eventually(async () => ((await journalCount(s)) > 0 ? true : null), 'the title kept in the journal', 30000);
    } finally {
      await busy.release().catch(() => busy.kill());
    }
    const again = await restart();
    await eventually(() => (sqlRows(db, `SELECT title FROM tasks WHERE id = '${task}'`)[0]?.title === 'Renew both passports' ? true : null), 'the title in SQLite after the restart', 30000);
    await eventually(async () => ((await journalCount(again)) === 0 ? true : null), 'the journal emptied');
  }));
});

describe('a list that becomes view-only while its task is open', () => {
  it('says the change was not saved, with no Try again, and writes nothing', () => withRestart(async ({ s, db }) => {
    const ids = await drive(s, SEED, [['Prune the roses']]);
    const task = ids['Prune the roses'];
    const share = (role) => sqlRows(db, `INSERT OR REPLACE INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at)
      VALUES ('garden', 'list', '${ids.list}', 'Errands', '${role}', 'active', NULL, '2026-01-01T00:00:00Z')`);
    const deviceChanged = () => drive(s, 'await automation.app.readModel.deviceChanged();');
    share('editor');
    await deviceChanged();
    await openList(s, ids, 1);
    await openFromRow(s, task);
    await focusSelected(s, '.app-panel .editor-title__input');
    // The owner makes the user a viewer; the window hears of it while the typed title waits its 600 ms.
    share('viewer');
    await type(s, 'Prune the roses hard');
    await deviceChanged();
    const notice = '.app-panel .callout--warning';
    await eventually(() => shown(s, notice), 'the read-only notice', 30000);
    assert.match(await s.exec('return document.querySelector(arguments[0]).textContent', [notice]), /You can now only view this list\. Your change wasn’t saved\./);
    assert.equal(await shown(s, '.app-panel [data-act="retrySave"]'), false);
    assert.equal(await s.exec('return document.querySelector(".app-panel .editor-title__input").readOnly'), true);
    for (const [mode, language, file] of [['light', 'en', 'editor-read-only-now-light.png'], ['dark', 'en', 'editor-read-only-now-dark.png'], ['light', 'ar', 'editor-read-only-now-ar.png']]) {
      await drive(s, 'automation.app.settings.set("mode", args[0]); automation.app.settings.set("language", args[1]);', [mode, language]);
      await eventually(async () => ((await s.exec('return document.documentElement.lang')) === language ? true : null), `the ${language} page`);
      await eventually(() => shown(s, notice), 'the notice redrawn');
      await s.screenshot(file);
    }
    assert.equal(sqlRows(db, `SELECT title FROM tasks WHERE id = '${task}'`)[0]?.title, 'Prune the roses');
    assert.equal(await journalCount(s), 0);
  }));

  // Only the store learns of the new role: the owner's change lands while the window's write waits on the busy store.
  it('a title that failed while the user could edit is not written by the quiet retry once the list is view-only', () => withRestart(async ({ s, db }) => {
    const ids = await drive(s, SEED, [['Plant the bulbs']]);
    const task = ids['Plant the bulbs'];
    const shareSql = (role) => `INSERT OR REPLACE INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at)
      VALUES ('garden', 'list', '${ids.list}', 'Errands', '${role}', 'active', NULL, '2026-01-01T00:00:00Z')`;
    sqlRows(db, shareSql('editor'));
    await drive(s, 'await automation.app.readModel.deviceChanged();');
    await openList(s, ids, 1);
    await openFromRow(s, task);
    const busy = await holdStoreBusy(db);
    try {
      await focusSelected(s, '.app-panel .editor-title__input');
      await type(s, 'Plant the bulbs deep');
      await press(s, ENTER);
      await eventually(() => shown(s, '.app-panel .save-status.is-error'), 'the failed save status', 60000);
      assert.equal(await journalCount(s), 1);
      await busy.commit(shareSql('viewer'));
    } finally {
      await busy.release().catch(() => busy.kill());
    }
    const notice = '.app-panel .callout--warning';
    await eventually(() => shown(s, notice), 'the read-only notice after the quiet retry', 60000);
    assert.match(await s.exec('return document.querySelector(arguments[0]).textContent', [notice]), /You can now only view this list\. Your change wasn’t saved\./);
    assert.equal(await shown(s, '.app-panel [data-act="retrySave"]'), false);
    await eventually(async () => ((await journalCount(s)) === 0 ? true : null), 'the refused entry dropped', 30000);
    assert.equal(sqlRows(db, `SELECT title FROM tasks WHERE id = '${task}'`)[0]?.title, 'Plant the bulbs');
    // The editor says it; no toast repeats it.
    assert.equal(await shown(s, '.toast-region .toast'), false);
    await s.screenshot('editor-read-only-after-retry-light.png');
  }));
});

describe('the editor under a closing window and a busy store', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  let main;
  const titleOf = (id) => sqlRows(db, `SELECT title FROM tasks WHERE id = '${id}'`)[0]?.title;

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    main = await eventually(async () => (await handlesByRole(s)).main ?? null, 'the main window');
    await s.switchTo(main);
    ids = await drive(s, SEED, [['Buy milk', 'Water the plants']]);
    await openList(s, ids, 2);
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('Alt+F4 on a task window with a title typed a moment before: the title is in SQLite', async () => {
    const task = ids['Buy milk'];
    await openFromRow(s, task);
    await s.click('.app-panel [data-act="openTaskWindow"]');
    await eventually(async () => {
      const roles = await handlesByRole(s);
      if (roles.task) {
        await s.switchTo(roles.task);
        return true;
      }
      await s.switchTo(main);
      return null;
    }, 'the task window', 60000);
    const field = '.task-win .editor-title__input';
    await eventually(() => shown(s, field), 'the editor in the window', 60000);
    await focusSelected(s, field);
    await type(s, 'Buy oat milk');
    await eventually(async () => ((await s.exec('return document.querySelector(arguments[0]).value', [field])) === 'Buy oat milk' ? true : null), 'the typed title');
    // The window manager's close, as the keyboard asks it of the focused window.
    const x11 = x11On(display.display);
    const win = await eventually(() => {
      const found = x11('xdotool', ['search', '--onlyvisible', '--pid', String(s.hostPid())]).split('\n').filter(Boolean);
      return found.find((id) => /"task-/.test(x11('xprop', ['-id', id, 'WM_WINDOW_ROLE']))) ?? null;
    }, 'the task window on screen');
    x11('xdotool', ['windowactivate', '--sync', win, 'key', '--clearmodifiers', 'alt+F4']);
    await s.switchTo(main);
    await eventually(async () => {
      const roles = await handlesByRole(s);
      await s.switchTo(main);
      return !roles.task;
    }, 'the task window closed', 60000);
    assert.equal(titleOf(task), 'Buy oat milk');
    assert.equal(await journalCount(s), 0);
  });

  it('with the store held busy from sqlite3: "Couldn\'t save" and Try again, which saves once the store is free', async () => {
    const task = ids['Water the plants'];
    await s.switchTo(main);
    await openFromRow(s, task);
    const busy = await holdStoreBusy(db);
    try {
      await focusSelected(s, '.app-panel .editor-title__input');
      await type(s, 'Water the ferns');
      await press(s, ENTER);
      const failed = '.app-panel .save-status.is-error [data-act="retrySave"]';
      // The write waits out the store's busy timeout before it fails.
      await eventually(() => shown(s, failed), 'the failed save status', 60000);
      assert.match(await s.exec('return document.querySelector(".app-panel .save-status.is-error").textContent'), /^Couldn’t save\s*Try again$/);
      assert.equal(await s.exec('return document.querySelector(".app-panel .editor-title__input").value'), 'Water the ferns');
      assert.equal(titleOf(task), 'Water the plants');
      for (const [mode, language, file] of [['light', 'en', 'editor-save-failed-light.png'], ['dark', 'en', 'editor-save-failed-dark.png'], ['light', 'ar', 'editor-save-failed-ar.png']]) {
        await drive(s, 'automation.app.settings.set("mode", args[0]); automation.app.settings.set("language", args[1]);', [mode, language]);
        await eventually(async () => ((await s.exec('return document.documentElement.lang')) === language ? true : null), `the ${language} page`);
        await eventually(() => shown(s, failed), 'the failed save status redrawn');
        await s.screenshot(file);
      }
      await drive(s, 'automation.app.settings.set("mode", "light"); automation.app.settings.set("language", "en");');
    } finally {
      await busy.release().catch(() => busy.kill());
    }
    await s.click('.app-panel .save-status [data-act="retrySave"]');
    await eventually(() => (titleOf(task) === 'Water the ferns' ? true : null), 'the title in SQLite after Try again', 30000);
    await eventually(() => s.exec('return document.querySelector(".app-panel .save-status.is-error") === null'), 'the failure cleared');
  });

  it('adds a task in Arabic from the quick-add bar, its date word read', async () => {
    await s.switchTo(main);
    await drive(s, 'automation.app.settings.set("language", "ar");');
    await eventually(async () => ((await s.exec('return getComputedStyle(document.body).direction')) === 'rtl' ? true : null), 'the right-to-left page');
    const field = '.ws-list .quick-add__input';
    await eventually(() => shown(s, field), 'the quick-add bar', 30000);
    await focusSelected(s, field);
    const line = 'اشتري الخبز غدا';
    await type(s, line);
    await eventually(async () => ((await s.exec('return document.querySelector(arguments[0]).value', [field])) === line ? true : null), 'the Arabic line typed');
    await press(s, ENTER);
    const rows = await eventually(() => {
      const found = sqlRows(db, "SELECT list_id, due_date FROM tasks WHERE title = 'اشتري الخبز' AND deleted_at IS NULL");
      return found.length === 1 ? found : null;
    }, 'the Arabic task in SQLite', 30000);
    assert.deepEqual(rows, [{ list_id: ids.list, due_date: localDay(1) }]);
    await eventually(() => s.exec('return document.querySelector(arguments[0]).value === ""', [field]), 'the bar emptied');
  });
});
