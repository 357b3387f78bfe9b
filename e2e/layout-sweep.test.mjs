// Every view and the main layers over a store of 2,000 tasks, as a long-time
// user has it: lists with hundreds of open tasks and dozens overdue, long and
// Arabic names, sub-tasks under long titles. Each picture runs the harness's
// layout check, in English light, dark and Arabic, on one program.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, reloadWithPrefs, startDisplay, startSession } from './harness.mjs';

const TOTAL = 2000;

// Lists by share of the store: the first ones carry the big counts ("288 open", "39 overdue").
const LISTS = [
  ['l_work', 'Work', 0.3],
  ['l_home', 'Home and household errands for the whole family', 0.2],
  ['l_groceries', 'Weekly groceries', 0.12],
  ['l_arabic', 'مشتريات البيت الأسبوعية', 0.1],
  ['l_mixed', 'Reading list — كتب 2026', 0.08],
  ['l_garden', 'Garden', 0.08],
  ['l_trip', 'Summer trip to the mountains with the neighbours', 0.06],
  ['l_admin', 'Admin', 0.06],
];

const TITLES = [
  'Order birthday cake for Grandma’s ninetieth party at the community hall',
  'Call the plumber about the leaking kitchen tap',
  'تجديد رخصة القيادة قبل نهاية الشهر',
  'Renew the car insurance — رقم الوثيقة 4471',
  'Water the plants',
  'Prepare the quarterly report for the board meeting on Thursday',
  'اشتر خبزًا وحليبًا',
  'Pay rent',
];

// One list and its tasks per call: a busy machine still answers each within the script timeout.
const SEED_LIST = `${REGISTER_FAMILIES}
  const [listId, title, order, count, titles] = args;
  const now = new Date().toISOString();
  const day = (offset) => {
    const d = new Date();
    d.setDate(d.getDate() + offset);
    return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');
  };
  await app.repos.apply([{ kind: 'list.insert', row: { id: listId, title, isDefault: order === 0, order } }], { now, origin: 'command' });
  for (let from = 0; from < count; from += 200) {
    const batch = [];
    for (let i = from; i < Math.min(count, from + 200); i++) {
      const id = listId + '_' + i;
      // Every sixth done, one in seven overdue, the rest spread over the coming weeks or undated.
      const done = i % 6 === 5;
      const due = i % 7 === 0 ? day(-1 - (i % 20)) : i % 3 === 0 ? null : day(i % 40);
      const parentId = i % 25 === 1 ? listId + '_' + (i - 1) : null;
      const row = { id, listId, title: titles[i % titles.length] + (i % titles.length === 4 ? ' ' + i : ''), order: i, parentId };
      if (due) row.dueDate = due;
      if (done) Object.assign(row, { status: 'done', completedAt: now });
      if (i % 5 === 0) Object.assign(row, { importance: 'high', urgency: i % 10 === 0 ? 'high' : 'low', effort: 2 });
      batch.push({ kind: 'task.insert', row }, { kind: 'task.setLists', taskId: id, listIds: [listId] });
    }
    await app.repos.apply(batch, { now, origin: 'command' });
  }
  return count;`;

const SHELL = 'document.querySelector("#root nav.sidenav") !== null';

const MODES = [
  ['light', { mode: 'light', language: 'en' }, `document.documentElement.dir !== "rtl" && ${SHELL}`],
  ['dark', { mode: 'dark', language: 'en' }, `document.documentElement.dir !== "rtl" && ${SHELL}`],
  ['ar', { mode: 'light', language: 'ar' }, `document.documentElement.dir === "rtl" && ${SHELL}`],
];

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

describe('the layout at 2,000 tasks', () => {
  let sandbox;
  let s;
  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    let seeded = 0;
    for (const [order, [id, title, share]] of LISTS.entries()) seeded += await drive(s, SEED_LIST, [id, title, order, Math.round(TOTAL * share), TITLES]);
    assert.equal(seeded, TOTAL);
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  const ready = (css, what) => eventually(() => s.exec(`return document.querySelector(${JSON.stringify(css)}) !== null`).catch(() => false), what, 30000);
  // A fresh page may still re-render under a click: try again until it lands.
  const clickWhenReady = (css) => eventually(() => s.click(css).then(() => true, () => false), css);
  const openOverlay = (overlay) => s.exec('globalThis.__NIVORA_AUTOMATION__.app.ui.patch({ overlay: arguments[0] }); return true;', [overlay]);
  const closePanel = async () => {
    await s.exec('globalThis.__NIVORA_AUTOMATION__.app.router.closePanel(); return true;');
    await eventually(async () => !(await s.exec('return document.querySelector(".app-panel") !== null')), 'the side panel closed');
  };
  const closeOverlay = async (css) => {
    await openOverlay(null);
    await eventually(async () => !(await s.exec(`return document.querySelector(${JSON.stringify(css)}) !== null`)), `${css} closed`);
  };

  for (const [mode, prefs, shell] of MODES) {
    describe(mode, () => {
      before(async () => {
        await reloadWithPrefs(s, prefs, shell, `the ${mode} shell`, 30000);
      });

      it('keeps every view and its sidebar whole', async () => {
        const views = await s.exec(`return [...document.querySelectorAll('.sidenav .nav-item[data-act="go"]')].map((el) => el.dataset.arg)`);
        assert.ok(views.length >= 8, `views: ${views}`);
        for (const view of views) {
          await clickWhenReady(`.nav-item[data-arg="${view}"]`);
          await ready(`.nav-item[data-arg="${view}"][aria-current="page"], .app-panel`, `the ${view} view`);
          // The view's content, not its loading skeleton.
          await eventually(async () => !(await s.exec('return document.querySelector(".skeleton, .skeleton-row, .nav-skel, .editor-skel") !== null')), `the ${view} content`, 30000);
          await s.screenshot(`sweep-${view}-${mode}.png`);
          // A side panel stays open across views: close it before the next.
          await closePanel();
        }
        // The navigation keeps one width whatever the view beside it.
        const widths = new Set();
        for (const view of ['workspace', 'calendar', 'timeline', 'dashboard']) {
          await clickWhenReady(`.nav-item[data-arg="${view}"]`);
          await ready(`.nav-item[data-arg="${view}"][aria-current="page"]`, `the ${view} view`);
          widths.add(await s.exec('return document.querySelector("nav.sidenav").getBoundingClientRect().width'));
        }
        assert.equal(widths.size, 1, `navigation widths: ${[...widths]}`);
      });

      it('keeps the biggest list and a sub-task\'s panel whole', async () => {
        await clickWhenReady('.nav-item[data-arg="workspace"]');
        await clickWhenReady('[data-nav-id="l_work"] .nav-row__name');
        await ready('.ws-list h1', 'the list page');
        await ready('#task-l_work_1', 'the list\'s rows');
        await s.screenshot(`sweep-list-${mode}.png`);
        // Each list's counts stay on one line of their own, and the names keep room to be read.
        const rows = await s.exec(`return [...document.querySelectorAll('.ws-nav .nav-row')].filter((r) => r.querySelector('.nav-row__meta')).map((r) => ({
          name: r.querySelector('.nav-row__name').getBoundingClientRect().width,
          lines: [...r.querySelectorAll('.nav-row__meta')].map((m) => m.getClientRects().length),
          tall: [...r.querySelectorAll('.nav-row__meta')].some((m) => m.getBoundingClientRect().height > r.getBoundingClientRect().height),
          spills: r.scrollWidth > r.clientWidth + 1 }))`);
        assert.ok(rows.length >= LISTS.length, `rows: ${rows.length}`);
        for (const row of rows) {
          assert.ok(row.lines.every((n) => n === 1) && !row.tall && !row.spills, JSON.stringify(row));
          assert.ok(row.name >= 40, JSON.stringify(row));
        }
        await clickWhenReady('#task-l_work_1');
        await ready('.app-panel .editor-title__input', 'the task panel');
        await s.screenshot(`sweep-panel-${mode}.png`);
        await closePanel();
      });

      it('keeps the add task dialog, the palette and the shortcuts whole', async () => {
        await openOverlay({ type: 'quickCapture', preset: null });
        await ready('.layer .quick-add__input', 'the add task dialog');
        await s.screenshot(`sweep-add-task-${mode}.png`);
        await closeOverlay('.layer .quick-add__input');
        await openOverlay({ type: 'palette' });
        await ready('.palette', 'the palette');
        await s.screenshot(`sweep-palette-${mode}.png`);
        await closeOverlay('.palette');
        await clickWhenReady('.nav-item[data-arg="help"]');
        await ready('.keys-group', 'the shortcuts');
        await s.screenshot(`sweep-shortcuts-${mode}.png`);
        await closeOverlay('.keys-group');
      });
    });
  }
});
