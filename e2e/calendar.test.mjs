// The calendar as a person meets it on a store dated around today: the month,
// a real mouse drag onto the 10:00 slot of the week, a task added on a day,
// the day agenda and the summary panel; each move checked in the store's
// SQLite file and undone, and the views drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { dragUntil, screenPoint } from './pointer.mjs';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, press, pressOnWindow, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const localDay = (offsetDays) => {
  const d = new Date(Date.now() + offsetDays * 86_400_000);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
const TODAY = localDay(0);
// Day add and the drag stay inside today's month and week where they can.
const SOON = localDay(1);

const SEED = `${REGISTER_FAMILIES}
  const [today, soon] = args;
  const list = await app.commands.run('list.create', { name: 'Errands' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  const made = { listId };
  const tasks = [['Dentist', today, null], ['Call plumber', soon, '09:00'], ['Gym', today, null], ['Report', soon, null]];
  for (const [title, dueDate, dueTime] of tasks) {
    const parse = automation.parseQuickAdd(title, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId, presets: { dueDate, dueTime } });
    if (!task.ok) throw new Error('the task did not commit');
    made[title] = task.result.consequences.taskId;
  }
  // One task done today, so the summary has a day to sum up.
  const milk = await app.commands.run('createTaskFromQuickAdd', { parse: automation.parseQuickAdd('Buy milk', { now: new Date() }), listId });
  if (!milk.ok) throw new Error('the task did not commit');
  if (!app.commands.has('view.toggleDone')) app.commands.register(families.view);
  const done = await app.commands.run('view.toggleDone', { taskId: milk.result.consequences.taskId });
  if (!done.ok) throw new Error('the status did not commit');
  return made;`;

/** A window on a fresh store dated around today, opened on the calendar, with what the cases use. */
function calendarWindow() {
  const w = {};
  w.xdo = (args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' });
  w.key = (keys) => pressOnWindow(display.display, w.s.hostPid(), keys);
  w.field = (id, column) => sqlRows(w.db, `SELECT ${column} AS v FROM tasks WHERE id = '${id}'`)[0]?.v;
  w.until = (probe, what) => eventually(() => (probe() ? true : null), what, 30_000);
  w.shown = (css, what) => eventually(() => w.s.exec('return document.querySelector(arguments[0]) !== null', [css]), what, 30_000);
  w.point = (css) => screenPoint(w.s, display.display, css, { fx: 0.5, windowName: 'Nivora|Calendar' });
  w.openCalendar = async () => {
    await w.s.click('.nav-item[data-arg="calendar"]');
    // The calendar opens on the range chosen last.
    await w.shown('.cal-bar', 'the calendar');
  };
  w.range = async (name) => {
    const id = await eventually(() => w.s.exec(`const b = [...document.querySelectorAll('.cal-bar [role="radio"], .cal-bar button')].find((e) => e.textContent.trim() === arguments[0]);
      if (!b) return null; b.id ||= 'e2e-range-' + arguments[0]; return b.id;`, [name]), `the ${name} control`);
    await w.s.click(`#${id}`);
  };
  before(async () => {
    w.sandbox = makeSandbox(display.display);
    w.s = await startSession(w.sandbox);
    w.db = join(w.sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(w.s), { crashed: false, shell: 'shell' });
    w.ids = await drive(w.s, SEED, [TODAY, SOON]);
    await w.openCalendar();
    await w.shown('.vs-cal [role="gridcell"]', 'the month grid');
  });
  after(async () => {
    await w.s.stop();
    w.sandbox.remove();
  });
  return w;
}

describe('the calendar and the summary panel', () => {
  const w = calendarWindow();
  const { xdo, key, until, shown, range, openCalendar } = w;

  it('shows the month with today’s tasks in today’s cell', async () => {
    // A cell shows what its height holds; the rest is counted in its "+n more" link.
    await shown(`[data-date="${TODAY}"] .task-chip[data-task-id="${w.ids.Dentist}"]`, 'today’s first chip');
    assert.match(await w.s.exec(`return document.querySelector('[data-date="${TODAY}"]').getAttribute('aria-label')`), /2 tasks/);
    await w.s.screenshot('calendar-month-light.png');
  });

  it('adds a task on a day through day add, and undoes it', async () => {
    await shown(`[data-date="${SOON}"] .cal-cell__add`, 'the add button of the day');
    await w.s.click(`[data-date="${SOON}"] .cal-cell__add`);
    await shown('.day-add .quick-add__input', 'day add');
    await eventually(() => w.s.exec('return document.activeElement?.classList.contains("quick-add__input") === true'), 'the focused field');
    xdo(['type', '--delay', '30', 'Water plants']);
    await w.s.screenshot('calendar-dayadd-light.png');
    key('Return');
    const added = () => sqlRows(w.db, "SELECT id, due_date, deleted_at FROM tasks WHERE title = 'Water plants'")[0];
    await until(() => added()?.due_date === SOON, 'the new task due on the day');
    // Adding is undone from its toast.
    const undo = await eventually(() => w.s.exec(`const toast = [...document.querySelectorAll('.toast')].find((t) => t.textContent.includes('Water plants'));
      const b = [...(toast?.querySelectorAll('button') ?? [])].find((e) => e.textContent.trim() === 'Undo');
      if (!b) return null; b.id ||= 'e2e-undo'; return b.id;`), 'the toast’s Undo');
    await w.s.click(`#${undo}`);
    await until(() => added() === undefined || added().deleted_at !== null, 'the new task gone again');
    // Escape steps out of the field to the popover, a second closes it.
    await w.s.click(`[data-date="${SOON}"] .cal-cell__add`);
    await eventually(() => w.s.exec('return document.activeElement?.classList.contains("quick-add__input") === true'), 'the field again');
    // A toast still on screen may take the first Escape: press again while the field keeps the focus.
    let pressedAt = 0;
    await eventually(async () => {
      const where = await w.s.exec('const a = document.activeElement; return a?.classList.contains("day-add") ? "popover" : a?.classList.contains("quick-add__input") ? "field" : "other";');
      // The window may lose the focus to the desktop meanwhile: put it back on the field first.
      if (where === 'other') await w.s.exec('document.querySelector(".day-add .quick-add__input")?.focus()');
      // The key goes to the page itself: another window of the desktop may hold the keyboard meanwhile.
      if (where === 'field' && Date.now() - pressedAt > 700) {
        await press(w.s, '\uE00C');
        pressedAt = Date.now();
      }
      return where === 'popover';
    }, 'the popover focused', 30000);
    await press(w.s, '\uE00C');
    await eventually(() => w.s.exec('return document.querySelector(".day-add") === null'), 'day add closed');
  });

  it('lists a day as an agenda and opens the summary panel', async () => {
    await range('Week');
    await shown(`[data-slot="${TODAY}@10"]`, 'the hour slots');
    await w.s.screenshot('calendar-week-light.png');
    await range('Day');
    await shown('.cal-day [role="tree"]', 'the agenda');
    await w.s.screenshot('calendar-day-light.png');
    await w.s.click('.nav-item[data-arg="summary"]');
    await shown('.sum-panel', 'the summary panel');
    await eventually(() => w.s.exec('return document.activeElement?.classList.contains("sum-panel__title") === true'), 'the focused title');
    await eventually(() => w.s.exec('return document.querySelector(".sum-panel__body")?.textContent ?? ""').then((t) => (t.length > 0 ? t : null)), 'the summary body');
    await w.s.screenshot('summary-light.png');
    key('Escape');
    await eventually(() => w.s.exec('return document.querySelector(".sum-panel") === null'), 'the panel closed');
  });

  it('draws the calendar and the summary dark and right to left in Arabic', async () => {
    for (const [prefs, name] of [[{ mode: 'light', language: 'ar' }, 'ar'], [{ mode: 'dark', language: 'en' }, 'dark']]) {
      await reloadWithPrefs(w.s, prefs, 'document.querySelector("#root nav.sidenav") !== null');
      await openCalendar();
      await range(name === 'ar' ? 'شهر' : 'Month');
      await shown(`[data-date="${TODAY}"] .task-chip`, 'the month chips');
      await w.s.screenshot(`calendar-month-${name}.png`);
      await range(name === 'ar' ? 'أسبوع' : 'Week');
      await shown(`[data-slot="${TODAY}@10"]`, 'the hour slots');
      await w.s.screenshot(`calendar-week-${name}.png`);
      await range(name === 'ar' ? 'يوم' : 'Day');
      await shown('.cal-day [role="tree"]', 'the agenda');
      await w.s.screenshot(`calendar-day-${name}.png`);
      await w.s.click('.nav-item[data-arg="summary"]');
      await shown('.sum-panel__body .sum-today, .sum-panel__body .empty-state, .sum-panel__body [class*="empty"]', 'the summary');
      if (name === 'ar') assert.equal(await w.s.exec('return getComputedStyle(document.body).direction'), 'rtl');
      await w.s.screenshot(`summary-${name}.png`);
      key('Escape');
      await eventually(() => w.s.exec('return document.querySelector(".sum-panel") === null'), 'the panel closed');
    }
  });
});

// A real drag gets a window of its own: after one the toolkit may hold the pointer a while.
describe('a real mouse drag in the calendar week', () => {
  const w = calendarWindow();
  const { field, until, shown, point, range } = w;

  it('drags a chip onto the 10:00 slot of the week with the mouse, and undoes it', async () => {
    await range('Week');
    await shown(`[data-slot="${TODAY}@10"]`, 'the hour slots');
    const points = async () => ({
      from: await point(`.wk__allday .task-chip[data-task-id="${w.ids.Dentist}"]`),
      to: await point(`[data-slot="${TODAY}@10"]`),
    });
    await dragUntil(display.display, points, () => field(w.ids.Dentist, 'due_time') === '10:00', 'Dentist at 10:00');
    assert.equal(field(w.ids.Dentist, 'due_date'), TODAY);
    await shown(`.wk__event .task-chip[data-task-id="${w.ids.Dentist}"]`, 'the chip in the hour grid');
    await w.s.screenshot('calendar-week-dropped.png');
    // Undone from the move's toast: the toolkit may still hold the keyboard just after a drag.
    const undo = await eventually(() => w.s.exec(`const toast = [...document.querySelectorAll('.toast')].find((t) => t.textContent.includes('Dentist'));
      const b = [...(toast?.querySelectorAll('button') ?? [])].find((e) => e.textContent.trim() === 'Undo');
      if (!b) return null; b.id ||= 'e2e-undo-move'; return b.id;`), 'the move’s Undo');
    await w.s.click(`#${undo}`);
    await until(() => field(w.ids.Dentist, 'due_time') === null, 'Dentist all day again');
  });

});
