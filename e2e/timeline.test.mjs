// The timeline as a person uses it, on a store dated from today: the zoom
// keeps the date at the centre, Alt+Right moves a bar a day later, a real
// drag of the due edge resizes it; each move checked in SQLite and undone.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, press, pressOnWindow, reloadBooted, sqlRows, startDisplay, startSession } from './harness.mjs';
import { largestWindow, pageOffset } from './pointer.mjs';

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
const dayNumber = (date) => Date.UTC(Number(date.slice(0, 4)), Number(date.slice(5, 7)) - 1, Number(date.slice(8, 10))) / 86_400_000;

// Tasks dated around today, a dependency between two of them and one undated task.
const SEED = `${REGISTER_FAMILIES}
  const [days] = args;
  const list = await app.commands.run('list.create', { name: 'Launch' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  const made = { listId };
  for (const [title, start, due] of [['Design', days.m2, days.p3], ['Build', days.p4, days.p8], ['Ship', null, days.p10], ['Someday', null, null]]) {
    const parse = automation.parseQuickAdd(title, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
    if (!task.ok) throw new Error('the task did not commit');
    made[title] = task.result.consequences.taskId;
    if (start !== null || due !== null) await app.repos.tasks.update(made[title], { startDate: start, dueDate: due });
  }
  await app.repos.dependencies.link(made.Design, made.Build);
  return made;`;

const xdo = (args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' });

async function dragBy(from, dx) {
  xdo(['mousemove', String(from.x), String(from.y)]);
  await sleep(100);
  xdo(['mousedown', '1']);
  for (let i = 1; i <= 10; i += 1) {
    xdo(['mousemove', String(Math.round(from.x + (dx * i) / 10)), String(from.y)]);
    await sleep(50);
  }
  await sleep(200);
  xdo(['mouseup', '1']);
}

describe('the timeline', () => {
  let sandbox;
  let s;
  let db;
  let ids;
  const key = (keys) => pressOnWindow(display.display, s.hostPid(), keys);
  const dates = (id) => sqlRows(db, `SELECT start_date AS s, due_date AS d FROM tasks WHERE id = '${id}'`)[0];
  const until = (probe, what) => eventually(() => (probe() ? true : null), what, 30000);
  const centre = () => s.exec(`const g = document.querySelector('.tl-grid'); const el = document.querySelector('.tl-scroll');
    const label = document.querySelector('.tl-labels').getBoundingClientRect().width;
    const px = Number(g.dataset.pxPerDay); const start = g.dataset.start;
    const scroll = Math.abs(el.scrollLeft);
    return { start, px, offset: Math.floor((scroll + (el.clientWidth - label) / 2) / px) };`);
  const centreDay = (c) => dayNumber(c.start) + c.offset;

  const openTimeline = async () => {
    await s.click('.nav-item[data-arg="timeline"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`bar-${ids.Design}`]), 'the Design bar', 30000);
  };

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    db = join(sandbox.data, 'nivora.db');
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    const days = { m2: localDay(-2), p3: localDay(3), p4: localDay(4), p8: localDay(8), p10: localDay(10) };
    ids = await drive(s, SEED, [days]);
    await reloadBooted(s);
    await openTimeline();
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('draws bars, a marker, the dependency arrow and the undated notice', async () => {
    const drawn = await s.exec(`return {
      marker: document.getElementById(arguments[0]) !== null,
      arrows: document.querySelectorAll('.tl-arrows g').length,
      undated: document.querySelector('.tl-undated')?.textContent ?? '',
      rows: [...document.querySelectorAll('.tl-label')].map((e) => e.textContent) }`, [`ms-${ids.Ship}`]);
    assert.equal(drawn.marker, true);
    assert.equal(drawn.arrows, 1);
    assert.match(drawn.undated, /1 task has no dates/);
    assert.ok(drawn.rows.some((t) => t.includes('Launch')));
    await s.screenshot('timeline-light.png');
  });

  it('keeps the centre date when the zoom changes, and stores the zoom', async () => {
    const before = centreDay(await centre());
    await s.click('.tl-toolbar .segmented__opt:nth-child(3)');
    await eventually(async () => (await centre()).px === 4, 'the months zoom');
    const months = centreDay(await centre());
    assert.equal(months, before);
    const stored = await s.exec("return Object.keys(localStorage).filter((k) => k.startsWith('nivora.viewPrefs.')).map((k) => localStorage.getItem(k)).join('')");
    assert.match(stored, /"timeline":\{[^}]*"zoom":"months"/);
    await s.click('.tl-toolbar .segmented__opt:nth-child(1)');
    await eventually(async () => (await centre()).px === 36, 'the days zoom');
    const back = await centre();
    assert.equal(centreDay(back), before);
  });

  it('moves a bar a day later with Alt+Right and undoes it', async () => {
    const was = dates(ids.Design);
    await s.exec('document.getElementById(arguments[0]).focus()', [`bar-${ids.Design}`]);
    key('alt+Right');
    await until(() => dates(ids.Design).d === localDay(4) && dates(ids.Design).s === localDay(-1), 'Design a day later');
    key('ctrl+z');
    await until(() => JSON.stringify(dates(ids.Design)) === JSON.stringify(was), 'Design back in place');
  });

  it('marks a focused row done with X and undoes it, and renames it in place with F2', async () => {
    const task = (id) => sqlRows(db, `SELECT title, status FROM tasks WHERE id = '${id}'`)[0];
    const was = task(ids.Ship);
    await s.exec('document.getElementById(arguments[0]).focus()', [`tl-row-${ids.Ship}`]);
    await press(s, 'x');
    await until(() => task(ids.Ship).status === 'done', 'Ship done');
    await press(s, ['\uE009', 'z']);
    await until(() => task(ids.Ship).status === was.status, 'Ship open again');
    await s.exec('document.getElementById(arguments[0]).focus()', [`tl-row-${ids.Ship}`]);
    await press(s, '\uE032');
    await eventually(() => s.exec("return document.activeElement?.classList.contains('task-row__rename') === true"), 'the rename field');
    await press(s, ...'Ship it', '\uE007');
    await until(() => task(ids.Ship).title === 'Ship it', 'Ship renamed');
    await eventually(() => s.exec('return document.activeElement?.id === arguments[0]', [`tl-row-${ids.Ship}`]), 'the focus back on the row');
  });

  it('resizes the due edge with a real drag and undoes it', async () => {
    const was = dates(ids.Build);
    const offset = await pageOffset(s, display.display, largestWindow(display.display, ['--pid', String(s.hostPid())]));
    const rect = await s.exec('const r = document.getElementById(arguments[0]).getBoundingClientRect(); return { x: r.right - 2, y: r.top + r.height / 2 };', [`bar-${ids.Build}`]);
    await dragBy({ x: Math.round(offset[0] + rect.x), y: Math.round(offset[1] + rect.y) }, 72);
    await until(() => dates(ids.Build).d === localDay(10), 'Build due two days later');
    assert.equal(dates(ids.Build).s, was.s);
    key('ctrl+z');
    await until(() => JSON.stringify(dates(ids.Build)) === JSON.stringify(was), 'Build due back in place');
  });

  it('opens the undated tasks in Upcoming from the notice', async () => {
    await s.click('.tl-undated [data-act="showUndated"]');
    await eventually(() => s.exec(`const head = document.getElementById('bucket-none');
      return head !== null && head.getAttribute('aria-expanded') === 'true' && document.activeElement === head;`), 'the open "No date" bucket with the focus', 30000);
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`task-${ids.Someday}`]), 'the undated row');
    await openTimeline();
  });

  it('draws dark and right to left in Arabic', async () => {
    for (const [prefs, name] of [[{ mode: 'dark' }, 'timeline-dark.png'], [{ mode: 'light', language: 'ar' }, 'timeline-ar.png']]) {
      await s.exec("for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem('nivora.pref.' + k, JSON.stringify(v));", [prefs]);
      await reloadBooted(s);
      await openTimeline();
      await s.screenshot(name);
    }
    assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
  });
});
