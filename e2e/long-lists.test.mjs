// Long lists as a person walks them: 300 tasks due today fill the upcoming
// view's Today bucket, the "All lists" page and the list's own page; only a
// window of rows is in the page, End and the arrows reach rows outside it,
// select-all in the results page picks every listed row, not only the
// rendered ones, and on the list page a row past the first window moves by
// key and the scroll comes back after a visit to another view.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, press, reloadBooted, sqlRows, startDisplay, startSession } from './harness.mjs';

const COUNT = 300;
const ARROW_UP = '\uE013';
const ARROW_LEFT = '\uE012';
const ALT = '\uE00A';
const END = '\uE010';

const SEED = `${REGISTER_FAMILIES}
  const [count] = args;
  const now = new Date().toISOString();
  const d = new Date();
  const today = d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');
  await app.repos.apply([{ kind: 'list.insert', row: { id: 'big', title: 'Big', isDefault: true, order: 0 } }], { now, origin: 'command' });
  for (let from = 0; from < count; from += 100) {
    const batch = [];
    for (let i = from; i < Math.min(count, from + 100); i++) {
      const id = 'big_' + String(i).padStart(3, '0');
      batch.push({ kind: 'task.insert', row: { id, listId: 'big', title: 'Task ' + String(i).padStart(3, '0'), order: i, dueDate: today } });
      batch.push({ kind: 'task.setLists', taskId: id, listIds: ['big'] });
    }
    await app.repos.apply(batch, { now, origin: 'command' });
  }`;

const ROWS = (scope) => `return document.querySelectorAll('${scope} [role="treeitem"][data-task-id]').length`;
const FOCUSED = 'return document.activeElement?.dataset.taskId ?? null';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

describe('long lists', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    await drive(s, SEED, [COUNT]);
    await reloadBooted(s);
    await eventually(() => s.exec('return document.querySelector("#root nav.sidenav") !== null').catch(() => false), 'the shell');
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  /** End from the first row reaches the last one, which was not rendered; Up goes back one; the page stays a window. */
  async function walk(scope, firstRow) {
    const rendered = await eventually(async () => {
      const n = await s.exec(ROWS(scope));
      return n > 0 ? n : null;
    }, 'the first rows');
    assert.ok(rendered < COUNT / 2, `${rendered} rows rendered`);
    assert.equal(await s.exec('return document.getElementById("task-big_299")'), null);
    await s.exec(`document.querySelector('${firstRow}').focus()`);
    await press(s, END);
    await eventually(async () => ((await s.exec(FOCUSED).catch(() => null)) === 'big_299' ? true : null), 'the last row focused');
    await press(s, ARROW_UP);
    await eventually(async () => ((await s.exec(FOCUSED).catch(() => null)) === 'big_298' ? true : null), 'the row above focused');
    assert.ok((await s.exec(ROWS(scope))) < COUNT / 2);
  }

  it('the upcoming view walks its long bucket', async () => {
    await s.click('.nav-item[data-arg="upcoming"]');
    await eventually(() => s.exec('return document.getElementById("bucket-today") !== null'), 'the Today bucket');
    await walk('.upcoming', '#task-big_000');
    await s.screenshot('long-upcoming-light.png');
  });

  it('the results page walks its long group, and select-all picks every listed row', async () => {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById("nav-all") !== null'), 'the sidebar');
    await s.click('#nav-all');
    await walk('.results-page', '.results-page #task-big_000');
    await s.screenshot('long-results-light.png');
    // A search leaves a short list that renders whole; clearing it brings back the window.
    await s.exec(`const field = document.querySelector('.results-page [role="searchbox"]');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, '29');
      field.dispatchEvent(new Event('input', { bubbles: true }));`);
    // 029, 129, 229 and 290 to 299.
    await eventually(async () => ((await s.exec(ROWS('.results-page')).catch(() => null)) === 13 ? true : null), 'the rows matching 29');
    await s.click('.results-page [data-act="clearFilters"]');
    await eventually(async () => ((await s.exec('return document.getElementById("task-big_000") !== null').catch(() => false)) ? true : null), 'the rows back');
    assert.ok((await s.exec(ROWS('.results-page'))) < COUNT / 2);
    await s.click('.results-page [data-act="selectMode"]');
    await eventually(() => s.exec('return document.querySelector(\'[data-act="bulkAll"]\') !== null'), 'the selection bar');
    await s.click('[data-act="bulkAll"]');
    await eventually(async () => ((await s.exec('return document.querySelector(".selection-bar__count")?.textContent ?? ""')).startsWith(String(COUNT)) ? true : null), 'every row picked');
  });

  it('the list page walks its long list, moves a far row by key and keeps its scroll', async () => {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById("nav-big") !== null'), 'the sidebar');
    await s.click('#nav-big');
    await eventually(() => s.exec('return document.querySelector(".ws-list h1")?.textContent === "Big"'), 'the list page');
    await walk('.ws-list__body', '.ws-list__body #task-big_000');
    // Alt+Up on the row above the last, which the first window did not hold.
    const orderOf = (id) => sqlRows(join(sandbox.data, 'nivora.db'), `SELECT "order" AS o FROM task_lists WHERE task_id = '${id}'`)[0]?.o;
    const before = orderOf('big_298');
    await press(s, [ALT, ARROW_UP]);
    await eventually(() => (orderOf('big_298') < before ? true : null), 'the move in SQLite');
    const ORDER = 'return [...document.querySelectorAll(".ws-list__body [role=treeitem]")].map((r) => r.dataset.taskId)';
    await eventually(async () => {
      const order = await s.exec(ORDER).catch(() => []);
      return order.indexOf('big_298') >= 0 && order.indexOf('big_298') + 1 === order.indexOf('big_297') ? true : null;
    }, 'the row drawn above its old neighbour');
    assert.equal(await s.exec(FOCUSED), 'big_298');
    assert.ok((await s.exec(ROWS('.ws-list__body'))) < COUNT / 2);
    await s.screenshot('long-list-page-light.png');
    // The windowed page comes back to its scroll, with the rows there drawn.
    const scrolled = () => s.exec('return Math.round(document.querySelector(".ws-list__body").scrollTop)');
    await s.exec('document.querySelector(".ws-list__body").scrollTop = 2400');
    await eventually(async () => ((await scrolled()) === 2400 ? true : null), 'the list scrolled');
    const IN_VIEW = `const body = document.querySelector('.ws-list__body').getBoundingClientRect();
      return [...document.querySelectorAll('.ws-list__body [role=treeitem]')]
        .filter((r) => { const b = r.getBoundingClientRect(); return b.top >= body.top && b.bottom <= body.bottom; })
        .map((r) => r.dataset.taskId)`;
    const seen = await eventually(async () => {
      const ids = await s.exec(IN_VIEW).catch(() => []);
      return ids.length > 0 ? ids : null;
    }, 'the rows in view');
    await s.click('.nav-item[data-arg="upcoming"]');
    await eventually(() => s.exec('return document.querySelector(".upcoming") !== null'), 'the upcoming view');
    await press(s, [ALT, ARROW_LEFT]);
    await eventually(async () => ((await s.exec('return document.querySelector(".ws-list h1")?.textContent ?? null')) === 'Big' ? true : null), 'the list after Back');
    await eventually(async () => ((await scrolled()) === 2400 ? true : null), 'the list where it was');
    await eventually(async () => ((await s.exec(IN_VIEW).catch(() => [])).join() === seen.join() ? true : null), 'the same rows in view');
  });
});
