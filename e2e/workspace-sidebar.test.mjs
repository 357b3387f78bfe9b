// The workspace sidebar as a person uses it: a project and a list created in
// place, a rename and its undo, a list deleted for good; each step read back
// from the SQLite file, and the sidebar and delete dialog in light, dark and Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { bootOutcome, eventually, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const CTRL = '\uE009';
const ENTER = '\uE007';
const F2 = '\uE032';
const DELETE = '\uE017';
const SHIFT = '\uE008';
const F10 = '\uE03A';
const ARROW_DOWN = '\uE015';
const ARROW_RIGHT = '\uE014';

const typeText = (s, text) => press(s, ...[...text]);
const focused = (s) => s.exec('return document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.dataset.navId ?? null');

/** Reloads with the preferences and goes back to the workspace, which a fresh start does not open. */
async function reloadWith(s, prefs, listId = null) {
  await reloadWithPrefs(s, prefs, 'document.querySelector("#root nav.sidenav") !== null', 'the shell after reload');
  // The fresh page may still re-render under a click: try again until the click lands.
  const clicked = (css) => s.click(css).then(() => true, () => false);
  await eventually(() => clicked('.nav-item[data-arg="workspace"]'), 'the workspace entry');
  await eventually(() => s.exec('return document.querySelector(".ws-nav [data-nav-id]") !== null'), 'the sidebar after reload');
  if (listId) {
    await eventually(() => clicked(`[data-nav-id="${listId}"] .nav-row__name`), 'the list row');
    await eventually(() => s.exec('return document.querySelector(".ws-list h1") !== null'), 'the list page');
  }
}

describe('the workspace sidebar', () => {
  let sandbox;
  let s;
  let db;
  before(async () => {
    sandbox = makeSandbox(display.display);
    db = join(sandbox.data, 'nivora.db');
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.querySelector(".ws-nav") !== null'), 'the workspace sidebar');
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  const liveLists = () => sqlRows(db, 'SELECT id, title FROM lists WHERE deleted_at IS NULL ORDER BY "order"');

  it('creates a project in place and scopes the workspace to it', async () => {
    await s.click('[data-add="ws-projects"]');
    await eventually(async () => (await focused(s)) === 'Project name', 'the project name field');
    await typeText(s, 'Home');
    await press(s, ENTER);
    await eventually(() => sqlRows(db, 'SELECT name FROM projects WHERE deleted_at IS NULL').length === 1, 'the project row');
    assert.deepEqual(sqlRows(db, 'SELECT name FROM projects'), [{ name: 'Home' }]);
    // The sidebar may draw once more after the row is stored: wait for the title it settles on.
    await eventually(async () => (await s.exec('return document.querySelector(".ws-nav #ws-lists")?.textContent')) === 'Lists in Home', 'the scoped lists title "Lists in Home"');
  });

  it('creates a list in the project and opens it', async () => {
    const before = liveLists().length;
    await s.click('[data-add="ws-lists"]');
    await eventually(async () => (await focused(s)) === 'List name', 'the list name field');
    await typeText(s, 'Groceries');
    await press(s, ENTER);
    await eventually(() => liveLists().length === before + 1, 'the list row');
    const [made] = sqlRows(db, "SELECT id FROM lists WHERE title = 'Groceries' AND deleted_at IS NULL");
    assert.ok(made);
    assert.deepEqual(sqlRows(db, `SELECT p.name FROM list_projects lp JOIN projects p ON p.id = lp.project_id WHERE lp.list_id = '${made.id}'`), [{ name: 'Home' }]);
    await eventually(async () => (await s.exec('return document.querySelector(".ws-list h1")?.textContent')) === 'Groceries', 'the new list open');
  });

  it('renames the list with F2 and takes the rename back with Ctrl+Z', async () => {
    const [list] = sqlRows(db, "SELECT id FROM lists WHERE title = 'Groceries'");
    await s.exec('document.querySelector(`[data-nav-id="${arguments[0]}"]`).focus()', [list.id]);
    await press(s, F2);
    await eventually(async () => (await focused(s)) === 'Rename', 'the rename field');
    await typeText(s, 'Food');
    await press(s, ENTER);
    await eventually(() => sqlRows(db, `SELECT title FROM lists WHERE id = '${list.id}'`)[0]?.title === 'Food', 'the renamed list');
    await s.exec('document.activeElement?.blur()');
    await press(s, [CTRL, 'z']);
    await eventually(() => sqlRows(db, `SELECT title FROM lists WHERE id = '${list.id}'`)[0]?.title === 'Groceries', 'the rename undone');
  });

  it('colours the list from its menu: the colour item opens a submenu with Back', async () => {
    const [list] = sqlRows(db, "SELECT id FROM lists WHERE title = 'Groceries'");
    await s.exec('document.querySelector(`[data-nav-id="${arguments[0]}"]`).focus()', [list.id]);
    await press(s, [SHIFT, F10]);
    await eventually(async () => (await s.exec('return document.activeElement?.getAttribute("role")')) === 'menuitem', 'the list menu');
    await press(s, ARROW_DOWN);
    assert.equal(await s.exec('return document.activeElement?.textContent'), 'Color');
    await press(s, ARROW_RIGHT);
    await eventually(() => s.exec('return document.querySelector(".menu-cascade") !== null'), 'the colour cascade');
    assert.equal(await s.exec('return document.activeElement?.textContent'), 'Back');
    await s.screenshot('ws-colour-cascade.png');
    await press(s, ENTER);
    await eventually(async () => (await s.exec('return document.activeElement?.textContent')) === 'Color', 'focus back on the colour item');
    await press(s, ARROW_RIGHT);
    await eventually(() => s.exec('return document.querySelector(".menu-cascade") !== null'), 'the colour cascade again');
    await s.exec('[...document.querySelectorAll(".menu-cascade [role=menuitemradio]")].find((b) => b.textContent === "Teal").click()');
    await eventually(() => sqlRows(db, `SELECT color FROM lists WHERE id = '${list.id}'`)[0]?.color === 'teal', 'the list coloured teal');
    await eventually(() => s.exec('return document.querySelector(".menu-cascade, [role=menu]") === null'), 'the menu closed');
  });

  it('shows the sidebar with its tree in light, dark and Arabic', async () => {
    const [list] = sqlRows(db, "SELECT id FROM lists WHERE title = 'Groceries'");
    await s.screenshot('ws-sidebar-light.png');
    await reloadWith(s, { mode: 'dark' }, list.id);
    await s.screenshot('ws-sidebar-dark.png');
    await reloadWith(s, { mode: 'light', language: 'ar' }, list.id);
    assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
    assert.equal(await s.exec('return document.querySelector(".ws-nav #ws-projects").textContent'), 'المشاريع');
    await s.screenshot('ws-sidebar-ar.png');
    await reloadWith(s, { language: 'en' }, list.id);
  });

  it('deletes a list after its dialog; the delete is for good and Ctrl+Z leaves it deleted', async () => {
    const [list] = sqlRows(db, "SELECT id FROM lists WHERE title = 'Groceries'");
    await s.exec('document.querySelector(`[data-nav-id="${arguments[0]}"]`).focus()', [list.id]);
    await press(s, DELETE);
    await eventually(() => s.exec('return document.querySelector("[role=alertdialog] .consequences") !== null'), 'the delete dialog with its counts');
    assert.equal(await s.exec('return document.querySelector("[role=alertdialog] h2").textContent'), 'Delete “Groceries”?');
    await eventually(() => s.exec('return [...document.querySelectorAll("[role=alertdialog] button")].some((b) => b.textContent === "Delete list" && !b.disabled)'), 'the enabled delete button');
    await s.screenshot('ws-delete-dialog.png');
    await s.exec('[...document.querySelectorAll("[role=alertdialog] button")].find((b) => b.textContent === "Delete list").click()');
    await eventually(() => sqlRows(db, `SELECT deleted_at FROM lists WHERE id = '${list.id}'`)[0]?.deleted_at !== null, 'the list deleted');
    await eventually(() => s.exec('return document.querySelector("[role=alertdialog]") === null'), 'the dialog closed');
    await press(s, [CTRL, 'z']);
    await new Promise((ok) => setTimeout(ok, 500));
    assert.notEqual(sqlRows(db, `SELECT deleted_at FROM lists WHERE id = '${list.id}'`)[0]?.deleted_at, null);
    assert.equal(await s.exec('return document.querySelector(`[data-nav-id="${arguments[0]}"]`)', [list.id]), null);
  });

  it('draws the delete dialog dark and in Arabic', async () => {
    const [home] = sqlRows(db, "SELECT id FROM projects WHERE name = 'Home'");
    for (const [prefs, name] of [[{ mode: 'dark' }, 'ws-delete-dialog-dark.png'], [{ mode: 'light', language: 'ar' }, 'ws-delete-dialog-ar.png']]) {
      await reloadWith(s, prefs);
      await s.exec('document.querySelector(`[data-nav-id="${arguments[0]}"]`).focus()', [home.id]);
      await press(s, DELETE);
      await eventually(() => s.exec('return document.querySelector("[role=alertdialog]") !== null'), 'the project delete dialog');
      await s.screenshot(name);
      await press(s, '\uE00C');
    }
  });
});
