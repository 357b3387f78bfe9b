// The list page as a person meets it: a project and a list made in the
// sidebar, tasks typed into quick add, then search, filter and sort; every
// step checked in the store's SQLite file, and the page drawn light, dark
// and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, reloadBooted, sqlRows, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const ENTER = '\uE007';
const ESCAPE = '\uE00C';

async function press(s, ...keys) {
  const actions = keys.flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]);
  await s.call('POST', `/session/${s.id}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions }] });
  await s.call('DELETE', `/session/${s.id}/actions`);
}

/** Types text where the focus is, character by character, as a keyboard would. */
const type = (s, text) => press(s, ...[...text]);

const rows = (s) => s.exec('return [...document.querySelectorAll(".ws-list__body .task-row .task-row__title")].map((e) => e.textContent)');
const heading = (s) => s.exec('return document.querySelector(".ws-list h1")?.textContent ?? null');
const localDay = (offsetDays) => {
  const d = new Date(Date.now() + offsetDays * 86_400_000);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};

async function clickMenuItem(s, text) {
  const id = await eventually(() => s.exec(`const item = [...document.querySelectorAll('[role^="menuitem"]')].find((e) => e.textContent.includes(arguments[0]));
    if (!item) return null; item.id ||= 'e2e-item'; return item.id;`, [text]), `the menu item ${text}`);
  await s.click(`#${id}`);
}

async function openList(s, listId, title) {
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${listId}`]), 'the list in the sidebar');
  await s.click(`#nav-${listId}`);
  await eventually(async () => (await heading(s)) === title, `the page of ${title}`);
}

async function reloadWith(s, prefs) {
  await s.exec("for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem('nivora.pref.' + k, JSON.stringify(v));", [prefs]);
  await reloadBooted(s);
  await eventually(() => s.exec('return document.querySelector("#root nav.sidenav") !== null').catch(() => false), 'the shell after reload');
}

describe('the workspace list page', () => {
  let sandbox;
  let s;
  let db;
  let listId;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('creates a project and a list from the sidebar', async () => {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.querySelector("[data-add=ws-projects]") !== null'), 'the workspace sidebar');
    await s.click('[data-add="ws-projects"]');
    await eventually(() => s.exec('return document.activeElement?.tagName === "INPUT"'), 'the new project name field');
    await type(s, 'Home life');
    await press(s, ENTER);
    await eventually(() => sqlRows(db, "SELECT name FROM projects WHERE deleted_at IS NULL AND name = 'Home life'").length === 1, 'the project row');
    await s.click('[data-add="ws-lists"]');
    await eventually(() => s.exec('return document.activeElement?.tagName === "INPUT"'), 'the new list name field');
    await type(s, 'Household');
    await press(s, ENTER);
    const [list] = await eventually(() => {
      const found = sqlRows(db, "SELECT id FROM lists WHERE deleted_at IS NULL AND title = 'Household'");
      return found.length === 1 ? found : null;
    }, 'the list row');
    listId = list.id;
    await openList(s, listId, 'Household');
  });

  it('adds "Pay rent tomorrow #home" with its due date and tag', async () => {
    await s.click('.ws-list .quick-add__input');
    await type(s, 'Pay rent tomorrow #home');
    await eventually(() => s.exec('return document.querySelector(".qa-preview")?.textContent.includes("#home") === true'), 'the preview');
    await press(s, ENTER);
    const [task] = await eventually(() => {
      const found = sqlRows(db, "SELECT id, list_id, due_date FROM tasks WHERE title = 'Pay rent' AND deleted_at IS NULL");
      return found.length === 1 ? found : null;
    }, 'the task row');
    assert.equal(task.list_id, listId);
    assert.equal(task.due_date, localDay(1));
    assert.deepEqual(sqlRows(db, `SELECT t.name FROM task_tags tt JOIN tags t ON t.id = tt.tag_id WHERE tt.task_id = '${task.id}'`), [{ name: 'home' }]);
    assert.equal(await s.exec('return document.querySelector(".ws-list .quick-add__input").value'), '');
    for (const line of ['Buy milk', 'Answer mail !!!']) {
      await type(s, line);
      await press(s, ENTER);
    }
    await eventually(async () => (await rows(s)).length === 3, 'three rows');
    // A row shows before its write commits.
    await eventually(() => sqlRows(db, `SELECT COUNT(*) AS n FROM tasks WHERE list_id = '${listId}' AND deleted_at IS NULL`)[0].n === 3, 'three tasks in SQLite');
    await s.screenshot('workspace-list-light.png');
  });

  it('searches, filters and sorts the list', async () => {
    await s.click('.ws-list input[type="search"]');
    await type(s, 'milk');
    await eventually(async () => JSON.stringify(await rows(s)) === '["Buy milk"]', 'the search result');
    assert.match(await s.exec('return document.querySelector(".ws-filter-note").textContent'), /milk.*2 tasks hidden/);
    await press(s, ESCAPE);
    await eventually(async () => (await rows(s)).length === 3, 'the search cleared');

    await s.click('#anchor-filter');
    await clickMenuItem(s, 'Overdue');
    await eventually(() => s.exec('return document.querySelector(".ws-list .empty__title")?.textContent'), 'the empty filtered page')
      .then((title) => assert.equal(title, 'No tasks match'));
    await s.click('.ws-list .empty__actions button');
    await eventually(async () => (await rows(s)).length === 3, 'the filter cleared');

    await s.click('#anchor-sort');
    await clickMenuItem(s, 'Title');
    await eventually(async () => JSON.stringify(await rows(s)) === '["Answer mail","Buy milk","Pay rent"]', 'the sorted rows');
    const stored = await s.exec(`return Object.keys(localStorage).filter((k) => k.startsWith('nivora.viewPrefs.'))
      .map((k) => localStorage.getItem(k)).join('\\n')`);
    assert.match(stored, new RegExp(`"workspace:list:${listId}":\\{"sort":"title","hideDone":false\\}`));
  });

  it('draws the list page dark and right to left in Arabic', async () => {
    await reloadWith(s, { mode: 'dark' });
    await openList(s, listId, 'Household');
    // The sort chosen before the reload is the list's own.
    assert.deepEqual(await rows(s), ['Answer mail', 'Buy milk', 'Pay rent']);
    await s.screenshot('workspace-list-dark.png');
    await reloadWith(s, { mode: 'light', language: 'ar' });
    await openList(s, listId, 'Household');
    assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
    await s.screenshot('workspace-list-ar.png');
  });

  it('comes back to where a long list was scrolled after a visit to another view', async () => {
    const longId = await drive(s, `${REGISTER_FAMILIES}
      const list = await app.commands.run('list.create', { name: 'Archive', projectId: app.ui.get().scope ?? null });
      if (!list.ok) throw new Error('list.create failed');
      const listId = list.result.consequences.listId;
      for (let i = 1; i <= 60; i += 1) {
        const parse = automation.parseQuickAdd('Old task ' + String(i).padStart(2, '0'), { now: new Date() });
        const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
        if (!task.ok) throw new Error('the task did not commit');
      }
      return listId;`);
    await openList(s, longId, 'Archive');
    await eventually(async () => (await rows(s)).length === 60, 'the sixty rows');
    const scrolled = () => s.exec('return Math.round(document.querySelector(".ws-list__body").scrollTop)');
    await s.exec('document.querySelector(".ws-list__body").scrollTop = 600');
    await eventually(async () => (await scrolled()) === 600, 'the list scrolled');
    await s.click('.nav-item[data-arg="upcoming"]');
    await eventually(() => s.exec('return document.querySelector(".upcoming") !== null'), 'the upcoming view');
    await s.call('POST', `/session/${s.id}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions: [
      { type: 'keyDown', value: '\uE00A' }, { type: 'keyDown', value: '\uE012' }, { type: 'keyUp', value: '\uE012' }, { type: 'keyUp', value: '\uE00A' }] }] });
    await s.call('DELETE', `/session/${s.id}/actions`);
    await eventually(async () => (await heading(s)) === 'Archive', 'the list again after Back');
    await eventually(async () => (await scrolled()) === 600, 'the list where it was');
  });
});
