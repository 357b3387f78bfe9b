// The dashboard as a person uses it on a store dated from today: the period,
// a capacity of 0 refused, the CSV saved through the real save dialog (typed
// into with xdotool) and its bytes read back, "Show in folder" reaching the
// opener with the folder, and the page drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { bootOutcome, drive, eventually, makeSandbox, press, reloadWithPrefs, startDisplay, startSession } from './harness.mjs';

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

// A project named like a formula, a list in it, open work around today and one completion.
const SEED = `const { app } = automation;
  const [yesterday, today, soon] = args;
  const now = new Date().toISOString();
  await app.repos.apply([
    { kind: 'project.insert', row: { id: 'p_sum', name: '=SUM(1)', order: 0 } },
    { kind: 'list.insert', row: { id: 'l_home', title: 'Home, garden', order: 0 } },
    { kind: 'listProject.add', listId: 'l_home', projectId: 'p_sum' },
    { kind: 'task.insert', row: { id: 't_late', listId: 'l_home', title: 'Pay rent', order: 0, dueDate: yesterday, effort: 2, importance: 'high', urgency: 'high' } },
    { kind: 'task.insert', row: { id: 't_today', listId: 'l_home', title: 'Water plants', order: 1, dueDate: today, effort: 1 } },
    { kind: 'task.insert', row: { id: 't_soon', listId: 'l_home', title: 'Call the plumber', order: 2, dueDate: soon } },
    { kind: 'task.insert', row: { id: 't_done', listId: 'l_home', title: 'Fix the gate', order: 3, status: 'done', completedAt: now, effort: 3 } },
  ], { now, origin: 'command' });
  await app.repos.activity.append({ at: now, entityType: 'task', entityId: 't_done', taskId: 't_done', kind: 'done',
    payload: { listIds: ['l_home'], points: 3, onTime: true }, actorId: null, actorName: null, actorGender: null });
  await app.readModel.load();
  await app.data.load();`;

describe('the dashboard', () => {
  let sandbox;
  let s;
  const xdo = (args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display.display }, encoding: 'utf8' });
  const stored = () => s.exec(`const key = Object.keys(localStorage).find((k) => k.startsWith('nivora.viewPrefs.'));
    return key ? JSON.parse(localStorage.getItem(key)).views?.dashboard ?? null : null;`);
  const openDashboard = async () => {
    await s.click('.nav-item[data-arg="dashboard"]');
    await eventually(() => s.exec('return document.querySelector(\'[data-section="now"] .stat__value\') !== null'), 'the dashboard figures', 30000);
  };

  before(async () => {
    sandbox = makeSandbox(display.display);
    // No session bus: showing a file takes the opener's road, which the sandbox records.
    s = await startSession(sandbox, { DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(sandbox.dir, 'no-bus')}` });
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    await drive(s, SEED, [localDay(-1), localDay(0), localDay(1)]);
    await openDashboard();
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('shows the figures of the store and keeps the period chosen', async () => {
    // The figures are read once the store's data has reached them.
    const figures = await eventually(() => s.exec(`const map = Object.fromEntries([...document.querySelectorAll('[data-section="now"] dl')]
      .map((dl) => [dl.querySelector('dt').textContent, dl.querySelector('dd').textContent]));
      return map.Remaining === undefined ? null : map;`), 'the figures');
    assert.equal(figures.Remaining, '3');
    assert.equal(figures.Overdue, '1');
    assert.equal(figures['Due today'], '1');
    await s.click('button[data-act="dashPeriod"][data-arg="7"]');
    await eventually(async () => (await stored())?.period === 7, 'the stored period');
    await eventually(() => s.exec('return location.href.includes("period=7") || document.querySelector(\'button[data-arg="7"][aria-checked="true"]\') !== null'), 'the period shown');
    await s.screenshot('dashboard-light.png');
  });

  it('refuses a capacity of 0 and keeps the one stored', async () => {
    await s.click('#anchor-capacity');
    await eventually(() => s.exec('return document.activeElement?.name === "capacity"'), 'the capacity field');
    await s.exec('document.activeElement.select()');
    await press(s, '0');
    await press(s, '\uE007');
    await eventually(() => s.exec('return document.body.textContent.includes("Enter a number from 1 to 50.")'), 'the range message');
    assert.equal((await stored())?.dailyCapacity ?? 4, 4);
    await press(s, '\uE00C');
    await eventually(() => s.exec('return document.querySelector("#dash-capacity") === null'), 'the dialog closed');
  });

  it('exports the CSV through the save dialog and shows the file in its folder', async () => {
    const folder = join(sandbox.dir, 'exports');
    mkdirSync(folder);
    const target = join(folder, 'figures.csv');
    await s.click('#anchor-export');
    const item = await eventually(() => s.exec(`const i = [...document.querySelectorAll('[role^="menuitem"]')].find((e) => e.textContent.includes('Data (CSV)'));
      if (!i) return null; i.id ||= 'e2e-csv'; return i.id;`), 'the CSV item');
    await s.click(`#${item}`);
    const [dialog] = await eventually(() => {
      try {
        return xdo(['search', '--onlyvisible', '--name', '^Save$']).split('\n').filter(Boolean);
      } catch {
        return null; // xdotool exits 1 while there is no such window
      }
    }, 'the save dialog', 30000);
    xdo(['windowactivate', '--sync', dialog]);
    xdo(['key', '--clearmodifiers', 'ctrl+a']);
    xdo(['type', '--delay', '20', target]);
    xdo(['key', '--clearmodifiers', 'Return']);
    await eventually(() => existsSync(target), 'the saved file', 30000);
    const bytes = readFileSync(target);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
    const text = bytes.subarray(3).toString('utf8');
    assert.ok(text.endsWith('\r\n'));
    const lines = text.split('\r\n').slice(0, -1);
    assert.equal(lines[0], 'section_id,section,metric_id,metric,value,unit,period_start,period_end,scope');
    assert.equal(lines[1], 'now,Now,remaining,Remaining,3,tasks,,,');
    assert.ok(lines.includes('breakdown,Breakdown,project_progress_done:p_sum,Project progress · =SUM(1),1,tasks,,,'));
    assert.equal(lines.filter((l) => l.startsWith('trends,Trends,completed_per_day:')).length, 7);
    assert.ok(lines.every((l) => !l.includes('\n')));
    const show = await eventually(() => s.exec(`const b = [...document.querySelectorAll('button')].find((e) => e.textContent === 'Show in folder');
      if (!b) return null; b.id ||= 'e2e-show'; return b.id;`), 'the saved toast');
    assert.ok(await s.exec('return document.body.textContent.includes("Saved figures.csv")'));
    await s.click(`#${show}`);
    // The opener gets the folder as a path or a file URI, as the desktop entry's %u allows.
    await eventually(() => sandbox.opened().some((u) => u.replace(/^file:\/\//, '').replace(/\/$/, '') === folder), 'the folder handed to the opener', 20000);
  });

  it('draws dark and in Arabic', async () => {
    await reloadWithPrefs(s, { mode: 'dark' }, 'document.querySelector("#root nav.sidenav") !== null', 'the dark shell');
    await openDashboard();
    await s.screenshot('dashboard-dark.png');
    await reloadWithPrefs(s, { mode: 'light', language: 'ar' }, 'document.documentElement.dir === "rtl" && document.querySelector("#root nav.sidenav") !== null', 'the Arabic shell');
    await openDashboard();
    await s.screenshot('dashboard-ar.png');
  });
});
