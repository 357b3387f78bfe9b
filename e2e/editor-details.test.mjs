// The details card in the side panel as a person uses it: a due date picked
// from the calendar, a time typed (the reminder follows), a weekly repeat
// from the repeat dialog, each checked in SQLite; the due calendar and the
// repeat dialog drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const ESCAPE = '\uE00C';
const ENTER = '\uE007';

const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Garden' });
  if (!list.ok) throw new Error('list.create failed');
  const parse = automation.parseQuickAdd('Water the plants', { now: new Date() });
  const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: list.result.consequences.listId });
  if (!task.ok) throw new Error('the task did not commit');
  return { list: list.result.consequences.listId, task: task.result.consequences.taskId };`;

describe('the details card in the side panel', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  const row = () => sqlRows(db, `SELECT due_date, due_time, reminder_offset_min AS rem, recurrence FROM tasks WHERE id = '${ids.task}'`)[0];

  /** Clicks, as a person would, the element under `scope` whose text is `text`. */
  async function clickText(scope, text) {
    await eventually(() => s.exec(`document.querySelectorAll('[data-e2e-pick]').forEach((e) => e.removeAttribute('data-e2e-pick'));
      const hit = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1]);
      if (!hit) return false;
      hit.setAttribute('data-e2e-pick', '');
      return true;`, [scope, text]), `"${text}" in ${scope}`, 30000);
    await s.click('[data-e2e-pick]');
  }

  async function openPanel() {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.list}`]), 'the list in the sidebar');
    await s.click(`#nav-${ids.list}`);
    await eventually(() => s.exec('return document.querySelectorAll(".ws-list__body [role=treeitem]").length === 1'), 'the row', 30000);
    await s.click(`.ws-list__body [data-task-id="${ids.task}"] .task-row__title`);
    await eventually(() => s.exec('return document.querySelector("#sec-details #anchor-due") !== null'), 'the details card', 30000);
  }

  const calendarOpen = () => s.exec('return document.querySelector(".cal-pop") !== null');

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    ids = await drive(s, SEED);
    await openPanel();
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('sets a due date with a time and its reminder from the calendar', async () => {
    await s.click('#anchor-due');
    await eventually(calendarOpen, 'the due calendar');
    await clickText('.cal-pop button', 'Tomorrow');
    await eventually(() => (row()?.due_date ? true : null), 'the due date in SQLite', 30000);
    await eventually(async () => !(await calendarOpen()), 'the calendar closed after the pick');
    await s.click('#anchor-due');
    await eventually(calendarOpen, 'the due calendar again');
    await s.click('.cal-pop [role="switch"]');
    await eventually(() => s.exec('return document.querySelector(".cal-pop input[inputmode=numeric]") !== null'), 'the time field');
    await s.click('.cal-pop input[inputmode=numeric]');
    await press(s, ...'14:30', ENTER);
    await eventually(() => (row()?.due_time === '14:30' && row()?.rem === 5 ? true : null), 'the time and a 5-minute reminder in SQLite', 30000);
    await eventually(() => s.exec('return document.getElementById("anchor-due-reminder") !== null'), 'the reminder select');
    await s.screenshot('details-due-picker-light.png');
    await press(s, ESCAPE);
    await eventually(async () => !(await calendarOpen()), 'the calendar closed');
  });

  // Each Escape closes only the topmost layer: the reminder menu, then the calendar, and the panel stays.
  it('closes the reminder menu, then the calendar, one Escape each', async () => {
    const panelOpen = () => s.exec('return document.querySelector("#sec-details #anchor-due") !== null');
    const menuOpen = () => s.exec('return document.getElementById("anchor-due-reminder-pop") !== null');
    await s.click('#anchor-due');
    await eventually(() => s.exec('return document.getElementById("anchor-due-reminder") !== null'), 'the reminder select');
    await s.click('#anchor-due-reminder');
    await eventually(menuOpen, 'the reminder menu');
    await press(s, ESCAPE);
    await eventually(async () => !(await menuOpen()), 'the reminder menu closed');
    assert.equal(await calendarOpen(), true, 'the calendar stays after the first Escape');
    await press(s, ESCAPE);
    await eventually(async () => !(await calendarOpen()), 'the calendar closed by the second Escape');
    assert.equal(await panelOpen(), true, 'the panel stays');
  });

  it('sets a weekly repeat from the repeat dialog', async () => {
    await s.click('#anchor-repeat');
    await eventually(() => s.exec('return document.querySelector("[data-dialog=repeatBuilder]") !== null'), 'the repeat dialog', 30000);
    await clickText('[data-dialog=repeatBuilder] [role=radio]', 'Every week');
    await s.screenshot('details-repeat-light.png');
    await s.click('[data-dialog=repeatBuilder] [data-act="saveRepeat"]');
    await eventually(() => {
      const rule = row()?.recurrence ? JSON.parse(row().recurrence) : null;
      return rule?.freq === 'weekly' && rule.interval === 1 && rule.anchor === row().due_date ? true : null;
    }, 'the weekly rule anchored on the due date in SQLite', 30000);
    await eventually(() => s.exec('return document.querySelector("#anchor-repeat").textContent.startsWith("Every week")'), 'the rule in words');
  });

  it('draws the due calendar and the repeat dialog dark and right to left in Arabic', async () => {
    for (const [prefs, tag] of [[{ mode: 'dark' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(s, prefs, 'document.querySelector("#root nav.sidenav") !== null', 'the shell after reload');
      await openPanel();
      if (prefs.language === 'ar') assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
      await s.click('#anchor-due');
      await eventually(calendarOpen, 'the due calendar');
      await eventually(() => s.exec('return document.getElementById("anchor-due-reminder") !== null'), 'the reminder select');
      await s.screenshot(`details-due-picker-${tag}.png`);
      await press(s, ESCAPE);
      await eventually(async () => !(await calendarOpen()), 'the calendar closed');
      await s.click('#anchor-repeat');
      await eventually(() => s.exec('return document.querySelector("[data-dialog=repeatBuilder]") !== null'), 'the repeat dialog', 30000);
      await s.screenshot(`details-repeat-${tag}.png`);
      await press(s, ESCAPE);
      await eventually(() => s.exec('return document.querySelector("[data-dialog=repeatBuilder]") === null'), 'the dialog closed');
    }
  });
});
