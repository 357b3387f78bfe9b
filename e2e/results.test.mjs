// Every list's tasks on one page, as a person uses it: a search across lists,
// Ctrl- and Shift-click picks, bulk done, tags and delete with undo, a smart
// list saved from a filter, and a template saved and applied; each step
// checked in the store's SQLite file, and the pages drawn light, dark and in
// Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, press, pressOnWindow, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const CTRL = '\uE009';
const SHIFT = '\uE008';
const ENTER = '\uE007';
const ESCAPE = '\uE00C';
const F10 = '\uE03A';
const DELETE = '\uE017';

const SEED = `${REGISTER_FAMILIES}
  const made = {};
  for (const name of ['Home', 'Work']) {
    const list = await app.commands.run('list.create', { name });
    if (!list.ok) throw new Error('list.create failed');
    made[name] = list.result.consequences.listId;
  }
  const lines = [['Buy milk #errand', 'Home'], ['Pay rent tomorrow', 'Home'], ['Paint fence', 'Home'], ['Write report', 'Work'], ['Call Sam', 'Work']];
  for (const [line, list] of lines) {
    const parse = automation.parseQuickAdd(line, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: made[list] });
    if (!task.ok) throw new Error('the task did not commit');
    made[parse.title ?? line] = task.result.consequences.taskId;
  }
  return made;`;

const rows = (s) => s.exec('return [...document.querySelectorAll(".ws-list__body .task-row .task-row__title")].map((e) => e.textContent)');
const heading = (s) => s.exec('return document.querySelector(".ws-list h1, .tpl-page h1")?.textContent ?? null');
const count = (s) => s.exec('return document.querySelector(".results-bar .selection-bar__count")?.textContent ?? null');
const typeText = (s, text) => press(s, ...[...text]);

/** A click with modifier keys held, as a person Ctrl- or Shift-clicks. */
async function modClick(s, css, key) {
  const found = await s.call('POST', `/session/${s.id}/element`, { using: 'css selector', value: css });
  const element = Object.values(found)[0];
  const origin = { 'element-6066-11e4-a52e-4f735466cecf': element };
  await s.call('POST', `/session/${s.id}/actions`, {
    actions: [
      { type: 'key', id: 'kbd', actions: [{ type: 'keyDown', value: key }, { type: 'pause' }, { type: 'pause' }, { type: 'pause' }, { type: 'keyUp', value: key }] },
      { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pause' }, { type: 'pointerMove', origin, x: 0, y: 0 }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }, { type: 'pause' },
      ] },
    ],
  });
  await s.call('DELETE', `/session/${s.id}/actions`);
}

async function clickMenuItem(s, text) {
  const id = await eventually(() => s.exec(`const item = [...document.querySelectorAll('[role^="menuitem"]')].find((e) => e.textContent.includes(arguments[0]));
    if (!item) return null; item.id ||= 'e2e-item-' + Math.random().toString(36).slice(2); return item.id;`, [text]), `the menu item ${text}`);
  await s.click(`#${id}`);
}

async function clickButton(s, scope, name) {
  const id = await eventually(() => s.exec(`const b = [...document.querySelectorAll(arguments[0] + ' button')].find((e) => (e.getAttribute('aria-label') ?? e.textContent).trim() === arguments[1] && !e.disabled);
    if (!b) return null; b.id ||= 'e2e-btn-' + Math.random().toString(36).slice(2); return b.id;`, [scope, name]), `the button ${name}`);
  await s.click(`#${id}`);
}

/** Opens the filter menu; a click that lands while the page is still settling may not open it: click again, spaced out. */
async function openFilterMenu(s) {
  let clickedAt = 0;
  await eventually(async () => {
    if (await s.exec('return document.querySelector(\'[role^="menuitem"]\') !== null')) return true;
    if (Date.now() - clickedAt > 2000) {
      await s.click('#anchor-filter');
      clickedAt = Date.now();
    }
    return false;
  }, 'the filter menu', 30000);
}

/** Closes the toasts, which sit over the bottom of dialogs. */
async function dismissToasts(s) {
  while (await s.exec('const b = document.querySelector("[data-act=dismissToast]"); if (b) b.click(); return b !== null;')) { /* next toast */ }
  await eventually(() => s.exec('return document.querySelector(".toast") === null'), 'the toasts closed');
}

async function openAll(s) {
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.getElementById("nav-all") !== null'), 'All lists in the sidebar');
  await s.click('#nav-all');
  await eventually(async () => (await heading(s)) === 'All lists', 'the All lists page');
  await eventually(async () => (await rows(s)).length > 0, 'the rows of every list');
}

/** The page of a deleted smart list, through the router as Back reaches it (history does not outlive a reload). */
async function openGone(s, id) {
  await s.exec('globalThis.__NIVORA_AUTOMATION__.app.router.navigate({ view: "workspace", smart: arguments[0] })', [id]);
  await eventually(() => s.exec('return document.querySelector(".ws-list .empty [data-act=openList]") !== null'), 'the gone page');
}

describe('the results page, bulk edits, smart lists and templates', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  // The smart list deleted on the way, whose page is drawn again dark and in Arabic.
  let gone;
  // The undo key as the X server delivers it, so the window's own key handling sees it.
  const undoKey = () => pressOnWindow(display.display, s.hostPid(), 'ctrl+z');
  const rowCss = (title) => `#task-${ids[title]} .task-row__title`;
  const status = () => Object.fromEntries(sqlRows(db, 'SELECT title, status FROM tasks WHERE deleted_at IS NULL').map((r) => [r.title, r.status]));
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

  it('lists every list in groups and searches across them', async () => {
    await openAll(s);
    assert.deepEqual(await rows(s), ['Buy milk', 'Pay rent', 'Paint fence', 'Write report', 'Call Sam']);
    await s.screenshot('results-light.png');
    await s.click('.ws-list input[type="search"]');
    await typeText(s, 'pa');
    await eventually(async () => JSON.stringify(await rows(s)) === '["Pay rent","Paint fence"]', 'the rows that match across lists');
    assert.match(await s.exec('return document.querySelector(".ws-filter-note").textContent'), /3 tasks hidden/);
    await press(s, ESCAPE);
    await eventually(async () => (await rows(s)).length === 5, 'the search cleared');
  });

  it('picks with Ctrl and Shift, completes the picks and undoes it', async () => {
    await modClick(s, rowCss('Buy milk'), CTRL);
    await modClick(s, rowCss('Write report'), CTRL);
    await eventually(async () => (await count(s)) === '2 selected', 'two picks');
    await modClick(s, rowCss('Call Sam'), SHIFT);
    await eventually(async () => (await count(s)) === '3 selected', 'a range to Call Sam');
    await s.screenshot('results-selection-bar.png');
    await clickButton(s, '.results-bar', 'Mark done');
    await eventually(() => {
      const st = status();
      return st['Buy milk'] === 'done' && st['Write report'] === 'done' && st['Call Sam'] === 'done' && st['Pay rent'] === 'open';
    }, 'three tasks done in SQLite');
    await eventually(async () => (await count(s)) === null, 'select mode left');
    // Focus stays on the rows (not in a text field), where Ctrl+Z is the window's undo.
    await eventually(() => s.exec('return document.activeElement?.closest("input, textarea") === null'), 'the focus out of text fields');
    undoKey();
    await eventually(() => Object.values(status()).every((v) => v === 'open'), 'the picks reopened in SQLite');
  });

  it('tags and deletes the picks, and undo brings the deleted back', async () => {
    await modClick(s, rowCss('Pay rent'), CTRL);
    await modClick(s, rowCss('Call Sam'), CTRL);
    await eventually(async () => (await count(s)) === '2 selected', 'two picks');
    await clickButton(s, '.results-bar', 'Add tags…');
    await eventually(() => s.exec('return document.querySelector("[data-act=bulkTag]") !== null'), 'the tags dialog');
    await s.click('[data-act="bulkTag"]');
    await clickButton(s, '.dialog', 'Add tags');
    const tagged = () => sqlRows(db, "SELECT t.title FROM task_tags tt JOIN tasks t ON t.id = tt.task_id JOIN tags g ON g.id = tt.tag_id WHERE g.name = 'errand' ORDER BY t.title").map((r) => r.title);
    await eventually(() => JSON.stringify(tagged()) === '["Buy milk","Call Sam","Pay rent"]', 'the tag on both picks in SQLite');
    await eventually(async () => (await count(s)) === null, 'select mode left');

    await modClick(s, rowCss('Paint fence'), CTRL);
    await eventually(async () => (await count(s)) === '1 selected', 'one pick');
    await clickButton(s, '.results-bar', 'Delete');
    await eventually(() => sqlRows(db, "SELECT id FROM tasks WHERE title = 'Paint fence' AND deleted_at IS NOT NULL").length === 1, 'the delete in SQLite');
    await eventually(async () => !(await rows(s)).includes('Paint fence'), 'the row gone');
    undoKey();
    await eventually(() => sqlRows(db, "SELECT id FROM tasks WHERE title = 'Paint fence' AND deleted_at IS NULL").length === 1, 'the task back in SQLite');
  });

  it('saves a filtered page as a smart list', async () => {
    await dismissToasts(s);
    await openFilterMenu(s);
    await clickMenuItem(s, 'Next 7 days');
    await eventually(async () => JSON.stringify(await rows(s)) === '["Pay rent"]', 'the filtered rows', 30000);
    // The menu may close on a click that the page drops while busy: open it and pick again.
    let pickedAt = 0;
    await eventually(async () => {
      if (await s.exec('return document.querySelector("[data-field=smartName]") !== null')) return true;
      if (Date.now() - pickedAt > 4000) {
        await openFilterMenu(s);
        await clickMenuItem(s, 'Save as smart list');
        pickedAt = Date.now();
      }
      return false;
    }, 'the smart list editor', 30000);
    await eventually(() => s.exec('return document.querySelector("[data-smart-count]")?.dataset.smartCount === "1"'), 'the editor with its count', 30000);
    const nameIs = (text) => s.exec('return document.querySelector("[data-field=smartName]")?.value === arguments[0]', [text]);
    // Keys typed while the window has lost the focus go nowhere: type again into an emptied field.
    await eventually(async () => {
      if (await nameIs('This week')) return true;
      await s.click('[data-field="smartName"]');
      await press(s, [CTRL, 'a'], '\uE003');
      await typeText(s, 'This week');
      return nameIs('This week');
    }, 'the typed name', 30000);
    await s.screenshot('smart-list-builder.png');
    let pressedAt = 0;
    const [saved] = await eventually(async () => {
      const found = sqlRows(db, 'SELECT id, name, rules_json FROM smart_lists WHERE deleted_at IS NULL');
      if (found.length === 1) return found;
      if (Date.now() - pressedAt > 3000 && (await nameIs('This week'))) {
        await s.click('[data-field="smartName"]');
        await press(s, ENTER);
        pressedAt = Date.now();
      }
      return null;
    }, 'the smart list in SQLite', 30000);
    assert.equal(saved.name, 'This week');
    assert.deepEqual(JSON.parse(saved.rules_json).due, ['next7']);
    await eventually(async () => (await heading(s)) === 'This week', 'the smart list page');
    await eventually(async () => JSON.stringify(await rows(s)) === '["Pay rent"]', 'the smart list rows');
    // The sidebar counts follow the model a moment after the page.
    await eventually(async () => (await s.exec(`return document.getElementById('nav-${saved.id}')?.querySelector('.nav-row__meta')?.textContent`)) === '1', 'the smart list counted in the sidebar');
  });

  it('shows a deleted smart list, reached again with Back, as gone', async () => {
    const [smart] = sqlRows(db, "SELECT id FROM smart_lists WHERE name = 'This week' AND deleted_at IS NULL");
    assert.ok(smart, 'the smart list of the step before');
    gone = smart.id;
    await s.exec('document.getElementById(arguments[0]).focus()', [`nav-${gone}`]);
    await press(s, DELETE);
    await eventually(() => sqlRows(db, `SELECT id FROM smart_lists WHERE id = '${gone}' AND deleted_at IS NOT NULL`).length === 1, 'the smart list deleted in SQLite');
    await eventually(async () => (await heading(s)) === 'All lists', 'All lists after the delete');
    await dismissToasts(s);
    await eventually(() => s.exec('return document.querySelector("[data-act=histBack]")?.disabled === false'), 'Back enabled');
    await s.click('[data-act="histBack"]');
    await eventually(() => s.exec('return document.querySelector(".ws-list .empty")?.textContent.includes("This smart list is gone") === true'), 'the gone page');
    assert.equal(await heading(s), null);
    await s.screenshot('smart-gone-light.png');
    await clickButton(s, '.ws-list', 'All lists');
    await eventually(async () => (await heading(s)) === 'All lists', 'All lists from the gone page');
  });

  it('saves a task as a template and applies it to a list', async () => {
    await openAll(s);
    await s.exec('document.getElementById(arguments[0]).focus()', [`task-${ids['Write report']}`]);
    await press(s, [SHIFT, F10]);
    await clickMenuItem(s, 'Save as template');
    await dismissToasts(s);
    await eventually(() => s.exec('return document.querySelector("[data-field=tplName]")?.value === "Write report"'), 'the save dialog');
    await clickButton(s, '.dialog', 'Save');
    await eventually(() => sqlRows(db, "SELECT id FROM templates WHERE name = 'Write report' AND deleted_at IS NULL").length === 1, 'the template in SQLite');

    await s.click('.nav-item[data-arg="templates"]');
    await eventually(async () => (await heading(s)) === 'Templates', 'the templates page');
    await eventually(() => s.exec('return document.querySelector(".tpl-card") !== null'), 'the template card');
    await s.screenshot('templates-page.png');
    await s.click('.tpl-card [data-act="tplLists"]');
    await clickMenuItem(s, 'Home');
    await eventually(() => sqlRows(db, "SELECT t.id FROM tasks t JOIN lists l ON l.id = t.list_id WHERE t.title = 'Write report' AND l.title = 'Home' AND t.deleted_at IS NULL").length === 1, 'the applied task in Home in SQLite');
    await eventually(async () => (await heading(s)) === 'Home', 'the Home list opened');
  });

  it('adds to the list picked from the quick-add bar and keeps that list for the page', async () => {
    await openAll(s);
    const target = () => s.exec('return document.getElementById("anchor-qalist")?.getAttribute("aria-label") ?? null');
    await eventually(async () => (await target()) === 'Add to list: Home', 'the bar adding to Home');
    await s.click('#anchor-qalist');
    await eventually(() => s.exec('return document.querySelector(\'[role="menuitemradio"]\') !== null'), 'the list menu');
    await s.screenshot('results-qa-lists.png');
    await clickMenuItem(s, 'Work');
    await eventually(async () => (await target()) === 'Add to list: Work', 'the bar adding to Work');
    await s.click('.ws-list__qa .quick-add__input');
    await typeText(s, 'Book flights');
    await press(s, ENTER);
    await eventually(() => sqlRows(db, "SELECT l.title FROM tasks t JOIN lists l ON l.id = t.list_id WHERE t.title = 'Book flights' AND t.deleted_at IS NULL").map((r) => r.title).join() === 'Work', 'the task in Work in SQLite');
  });

  it('draws the results page dark and right to left in Arabic', async () => {
    const ready = 'document.querySelector("#root nav.sidenav") !== null';
    await reloadWithPrefs(s, { mode: 'dark' }, ready);
    await openAll(s);
    await s.screenshot('results-dark.png');
    await openGone(s, gone);
    await s.screenshot('smart-gone-dark.png');
    await reloadWithPrefs(s, { mode: 'light', language: 'ar' }, ready);
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById("nav-all") !== null'), 'the sidebar');
    await s.click('#nav-all');
    await eventually(async () => (await rows(s)).length > 0, 'the rows');
    assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
    await s.screenshot('results-ar.png');
    await openGone(s, gone);
    await s.screenshot('smart-gone-ar.png');
  });
});
