// The task editor in the main window's side panel as a person uses it: a row
// opens it, typed text is in SQLite even when Escape or Alt+Down follows at
// once (and leaves no journal entry), a comment posted and the timer started
// and stopped from the panel land in SQLite, and the panel drawn light, dark
// and in Arabic.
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
const ENTER = '\uE007';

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

  /** Clicks the element until `done` holds: a click lost or refused under load is clicked again, as a person would. */
  async function clickUntil(selector, done, what) {
    for (let attempt = 0; attempt < 4; attempt += 1) {
      if (await done()) return;
      await s.exec('document.querySelector(arguments[0])?.scrollIntoView({ block: "center" })', [selector]);
      await s.click(selector).catch(() => undefined);
      try {
        await eventually(async () => ((await done()) ? true : null), what, 10000);
        return;
      } catch {
        // Not taken yet: look again, then click again.
      }
    }
    throw new Error(`timed out waiting for ${what}`);
  }

  const openFromRow = (id) =>
    clickUntil(`.ws-list__body [data-task-id="${id}"] .task-row__title`, async () => (await panelTask()) === id, 'the editor of the clicked row');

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

  /** A reload that outlasts the harness's wait on a loaded machine gets another minute before it counts as failed. */
  async function reloadBootedSlowly() {
    try {
      return await reloadBooted(s);
    } catch (error) {
      if (!String(error?.message).includes('reloaded page to boot')) throw error;
      await eventually(() => s.exec('return !globalThis.__beforeReload && globalThis.__NIVORA_AUTOMATION__ !== undefined').catch(() => false), 'the reloaded page to boot', 60000);
      return bootOutcome(s);
    }
  }

  const showSection = (id) => s.exec('document.getElementById(arguments[0])?.scrollIntoView({ block: "start" })', [id]);

  it('posts a comment and starts and stops the timer from the panel, each in SQLite', async () => {
    const task = ids['Call the plumber'];
    if ((await panelTask()) !== task) await openFromRow(task);
    const box = '.app-panel #sec-activity .comment-composer textarea';
    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null', [box]).catch(() => false), 'the comment box', 30000);
    const comment = 'Bring the spare key';
    await eventually(async () => {
      await s.click(box);
      if (await s.exec('return document.activeElement === document.querySelector(arguments[0])', [box])) return true;
      return null;
    }, 'the comment box focused');
    await type(s, comment);
    // Enter only once the whole text is in the box.
    await eventually(async () => ((await s.exec('return document.querySelector(arguments[0]).value', [box])) === comment ? true : null), 'the typed comment');
    await press(s, ENTER);
    const comments = () => sqlRows(db, `SELECT body FROM comments WHERE task_id = '${task}' AND deleted_at IS NULL`);
    await eventually(() => (comments().length === 1 ? true : null), 'the comment in SQLite', 30000);
    assert.deepEqual(comments(), [{ body: comment }]);
    await eventually(() => s.exec('return document.querySelector(".app-panel #sec-activity .comment:not(.is-sending)") !== null').catch(() => false), 'the stored comment drawn', 30000);

    const timerRow = () => sqlRows(db, 'SELECT task_id, state FROM timer_state');
    await clickUntil('.app-panel #sec-time [data-act="startTimer"]', () => timerRow().length === 1, 'the running timer in SQLite');
    assert.deepEqual(timerRow(), [{ task_id: task, state: 'running' }]);
    await eventually(() => s.exec('return document.querySelector(".app-panel #sec-time .timer-ctl.is-running") !== null').catch(() => false), 'the running control', 30000);
    await showSection('sec-time');
    await s.screenshot('editor-sections-light.png');
    // A session of no whole second banks nothing: stop once the clock has moved, as a person watching it would.
    const clock = () => s.exec('return document.querySelector(".app-panel #sec-time .timer-ctl__time")?.textContent ?? null').catch(() => null);
    const first = await clock();
    await eventually(async () => ((await clock()) !== first ? true : null), 'the clock ticking', 30000);
    await clickUntil('.app-panel #sec-time [data-act="stopTimer"]', () => timerRow().length === 0, 'the timer stopped in SQLite');
    await eventually(() => (sqlRows(db, `SELECT kind FROM time_entries WHERE task_id = '${task}'`).length === 1 ? true : null), 'the session in SQLite', 30000);
  });

  it('draws the panel dark and right to left in Arabic', async () => {
    for (const [prefs, file] of [[{ mode: 'dark' }, 'editor-panel-dark.png'], [{ mode: 'light', language: 'ar' }, 'editor-panel-ar.png']]) {
      await s.exec("for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem('nivora.pref.' + k, JSON.stringify(v));", [prefs]);
      await reloadBootedSlowly();
      await eventually(() => s.exec('return document.querySelector("#root nav.sidenav") !== null').catch(() => false), 'the shell after reload', 30000);
      await openList();
      await openFromRow(ids['Buy milk']);
      if (prefs.language === 'ar') assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
      await s.screenshot(file);
      await openFromRow(ids['Call the plumber']);
      await eventually(() => s.exec('return document.querySelector(".app-panel #sec-activity .comment") !== null').catch(() => false), 'the comment drawn', 30000);
      await showSection('sec-time');
      await s.screenshot(file.replace('editor-panel', 'editor-sections'));
    }
  });
});
