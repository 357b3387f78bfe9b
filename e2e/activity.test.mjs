// The activity feed as a person meets it, on a store dated from today: the
// day's changes newest first, a run of edits folded, a chip that filters and
// is kept, and the feed drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, makeSandbox, reloadBooted, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

// Two tasks and their records: three edits in a row, a completion, a comment and a record of a kind nobody knows.
const SEED = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Garden' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  const ids = {};
  for (const title of ['Plant roses', 'Water lawn']) {
    const parse = automation.parseQuickAdd(title, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
    if (!task.ok) throw new Error('the task did not commit');
    ids[title] = task.result.consequences.taskId;
  }
  const ago = (m) => new Date(Date.now() - m * 60000).toISOString();
  const rows = [
    ['edited', ids['Plant roses'], 1, { field: 'title', to: 'x' }], ['edited', ids['Plant roses'], 2, { field: 'notes', to: 'y' }],
    ['edited', ids['Plant roses'], 3, { field: 'effort', to: 2 }], ['done', ids['Water lawn'], 4, {}],
    ['commentAdded', ids['Water lawn'], 5, { text: 'Use the hose' }], ['mystery', ids['Water lawn'], 6, {}],
  ];
  await app.repos.apply(rows.map(([kind, taskId, m, payload], i) => ({ kind: 'event.append',
    row: { id: 'seed-ev' + i, at: ago(m), entityType: 'task', entityId: taskId, taskId, kind, payload } })), { now: new Date().toISOString(), origin: 'command' });
  return ids;`;

describe('the activity feed', () => {
  let sandbox;
  let s;
  const entries = () => s.exec('return [...document.querySelectorAll(".feed .act-entry")].map((e) => e.textContent)');
  const openFeed = async () => {
    await s.click('.nav-item[data-arg="activity"]');
    await eventually(async () => (await entries()).length > 0, 'the feed entries', 30000);
  };

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    await drive(s, SEED);
    await reloadBooted(s);
    await openFeed();
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('lists the changes newest first with the run of edits folded', async () => {
    const shown = await entries();
    // Creating the tasks recorded their own lines: Plant roses' creation and its three edits make one run of four.
    assert.ok(shown.some((t) => /4 changes to Plant roses/.test(t)), shown.join(' | '));
    assert.match(shown[0], /You created Water lawn/);
    assert.ok(shown.some((t) => /Water lawn/.test(t) && /done/.test(t)));
    assert.equal(await s.exec('return document.querySelector(".feed__day")?.textContent'), 'Today');
    assert.ok(!shown.some((t) => /mystery/.test(t)));
    await s.screenshot('activity-light.png');
  });

  it('filters by the status chip and keeps the choice', async () => {
    await s.click('.act-chips [data-arg="status"]');
    await eventually(async () => {
      const shown = await entries();
      return shown.length === 1 && /Water lawn/.test(shown[0]);
    }, 'only the completion');
    const stored = await s.exec("return Object.keys(localStorage).filter((k) => k.startsWith('nivora.viewPrefs.')).map((k) => localStorage.getItem(k)).join('')");
    assert.match(stored, /"activity":\{"filter":"status"\}/);
    await s.click('.act-chips [data-arg="all"]');
    await eventually(async () => (await entries()).length > 1, 'every entry again');
  });

  it('draws dark and right to left in Arabic', async () => {
    for (const [prefs, name] of [[{ mode: 'dark' }, 'activity-dark.png'], [{ mode: 'light', language: 'ar' }, 'activity-ar.png']]) {
      await s.exec("for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem('nivora.pref.' + k, JSON.stringify(v));", [prefs]);
      await reloadBooted(s);
      await openFeed();
      await s.screenshot(name);
    }
    assert.equal(await s.exec('return getComputedStyle(document.body).direction'), 'rtl');
  });
});
