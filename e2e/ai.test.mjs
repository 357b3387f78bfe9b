// The AI assistant with the demo provider, as a person uses it: a plan made
// from the quick-add bar, reviewed, mapped to an existing list, saved, opened
// and undone; suggested sub-tasks added and a priority applied and undone in
// the editor; the week summed up; a view-only list never offered; and the
// three surfaces drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { bootOutcome, drive, eventually, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const SEED = `const { app } = automation;
  const now = new Date().toISOString();
  await app.repos.apply([
    { kind: 'list.insert', row: { id: 'l_home', title: 'Home', isDefault: true, order: 0 } },
    { kind: 'list.insert', row: { id: 'l_err', title: 'Errands', order: 1 } },
    { kind: 'list.insert', row: { id: 'l_view', title: 'Shared with me', order: 2 } },
    { kind: 'task.insert', row: { id: 't_call', listId: 'l_home', title: 'Call the client', order: 0 } },
    { kind: 'task.setLists', taskId: 't_call', listIds: ['l_home'] },
    { kind: 'task.insert', row: { id: 't_done', listId: 'l_home', title: 'Pay rent', order: 1, status: 'done', completedAt: now } },
    { kind: 'task.setLists', taskId: 't_done', listIds: ['l_home'] },
  ], { now, origin: 'command' });
  // A week with something done, so the summary panel has a week to sum up.
  await app.repos.activity.append({ at: now, entityType: 'task', entityId: 't_done', taskId: 't_done', kind: 'done',
    payload: { listIds: ['l_home'], points: 0, onTime: true }, actorId: null, actorName: null, actorGender: null });`;

const SHELL = 'document.querySelector("#root nav.sidenav") !== null';
const GOAL = 'Move to a new flat';

describe('the AI assistant with the demo provider', () => {
  let sandbox;
  let s;
  let db;
  const rows = (sql) => sqlRows(db, sql);
  // The bar keeps an unsent draft per list: the goal replaces it.
  const typeAfresh = async (css, text) => {
    const found = await s.call('POST', `/session/${s.id}/element`, { using: 'css selector', value: css });
    const element = Object.values(found)[0];
    await s.call('POST', `/session/${s.id}/element/${element}/clear`, {});
    await s.call('POST', `/session/${s.id}/element/${element}/value`, { text });
  };
  const shown = (css) => eventually(() => s.exec(`return document.querySelector(${JSON.stringify(css)}) !== null`), css, 20000);
  const phase = (name) => eventually(() => s.exec(`return document.querySelector('[data-dialog="ai-plan"]')?.textContent.includes(${JSON.stringify(name)}) === true`), name, 20000);
  const openList = async (id) => {
    await drive(s, 'automation.app.router.navigate({ view: "workspace", list: args[0] });', [id]);
    await shown('.ws-list .quick-add__input');
  };
  const planFromBar = async () => {
    await openList('l_home');
    await typeAfresh('.ws-list .quick-add__input', GOAL);
    await s.click('.ws-list [data-act="planWithAi"]');
    await shown('[data-dialog="ai-plan"] #ai-plan-goal');
    assert.equal(await s.exec('return document.querySelector("#ai-plan-goal").value'), GOAL);
    await s.click('[data-act="aiPlanMake"]');
    await shown('[role="tree"] [role="treeitem"]');
  };
  const focusRow = (key) => s.exec(`document.querySelector('[role="treeitem"][data-key="${key}"]').focus();`);
  const planTitles = (list) => rows(`SELECT title FROM tasks WHERE deleted_at IS NULL AND list_id = '${list}' AND title LIKE '%${GOAL}' ORDER BY title`).map((r) => r.title);

  before(async () => {
    sandbox = makeSandbox(display.display);
    db = join(sandbox.data, 'nivora.db');
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    await drive(s, SEED);
    // The third list comes to this device as a view-only share.
    execFileSync('sqlite3', [db, "INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ('sh_view', 'list', 'l_view', 'Shared with me', 'viewer', 'active', NULL, '2026-01-01T00:00:00.000Z')"]);
    await reloadWithPrefs(s, { aiProvider: 'demo' }, SHELL, 'the shell with the demo provider');
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('plans a goal from the quick-add bar, maps it to an existing list, saves it and undoes the plan', async () => {
    await planFromBar();
    // Unticking the plan's list unticks its tasks, and nothing can be added.
    await focusRow('l:l1');
    await press(s, ' ');
    await shown('[data-act="aiPlanSave"][disabled]');
    await press(s, ' ');
    await s.exec(`const sel = document.querySelector('[role="treeitem"][data-key="l:l1"] select');
      sel.value = 'l_err'; sel.dispatchEvent(new Event('change', { bubbles: true }));`);
    await eventually(() => s.exec('return document.querySelector(\'[data-key="l:l1"]\')?.textContent.includes("Existing") === true'), 'the list mapped');
    await focusRow('t:t3');
    await press(s, ' ');
    await s.screenshot('ai-plan-review.png');
    await s.click('[data-act="aiPlanSave"]');
    await phase('Added 2 tasks from your plan');
    assert.deepEqual(planTitles('l_err'), [`Do: ${GOAL}`, `Plan: ${GOAL}`]);
    assert.equal(rows('SELECT count(*) AS n FROM lists WHERE deleted_at IS NULL')[0].n, 3);
    await s.click('[data-act="aiPlanUndo"]');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="ai-plan"]\') === null'), 'the dialog closed');
    await eventually(() => planTitles('l_err').length === 0, 'the plan undone');
  });

  it('saves a plan into a new list and opens it', async () => {
    await planFromBar();
    await s.click('[data-act="aiPlanSave"]');
    await phase('Added 3 tasks from your plan');
    const list = rows(`SELECT id FROM lists WHERE deleted_at IS NULL AND title = '${GOAL}'`)[0]?.id;
    assert.ok(list);
    assert.equal(planTitles(list).length, 3);
    await s.click('[data-act="aiPlanOpen"]');
    await eventually(async () => (await drive(s, 'return automation.app.ui.get().route;'))?.list === list, 'the new list shown');
  });

  it('never offers a view-only list as a target', async () => {
    await openList('l_home');
    await s.click('.ws-list [data-act="planWithAi"]');
    await shown('#ai-plan-target');
    const options = await s.exec('return [...document.querySelectorAll("#ai-plan-target option")].map((o) => o.value);');
    assert.ok(options.includes('list:l_err'));
    assert.ok(!options.includes('list:l_view'));
    await press(s, '\uE00C');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="ai-plan"]\') === null'), 'the dialog closed');
  });

  it('hands the quick-capture text to the planner', async () => {
    await drive(s, 'automation.app.ui.patch({ overlay: { type: "quickCapture", preset: null } });');
    await shown('.qc-form .quick-add__input');
    await typeAfresh('.qc-form .quick-add__input', 'Paint the hall');
    await s.click('.qc-form [data-act="planWithAi"]');
    await shown('[data-dialog="ai-plan"] #ai-plan-goal');
    assert.equal(await s.exec('return document.querySelector("#ai-plan-goal").value'), 'Paint the hall');
    await press(s, '\uE00C');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="ai-plan"]\') === null'), 'the dialog closed');
  });

  it('adds two suggested sub-tasks, and applies and undoes a suggested priority', async () => {
    await openList('l_home');
    await drive(s, 'automation.app.router.openTask("t_call");');
    await shown('#sec-ai [data-act="aiSub"]');
    await s.click('#sec-ai [data-act="aiSub"]');
    await shown('#h-aisub');
    await s.click('[data-act="aiAdd"]');
    await eventually(() => rows("SELECT count(*) AS n FROM tasks WHERE parent_id = 't_call' AND deleted_at IS NULL")[0].n === 2, 'two sub-tasks');
    await s.click('#sec-ai [data-act="aiPrio"]');
    await shown('#sec-ai .ai-suggest__title');
    await s.exec('document.getElementById("sec-ai").scrollIntoView({ block: "center" });');
    await s.screenshot('ai-editor-card.png');
    await s.click('[data-act="aiApply"]');
    const levels = () => rows("SELECT importance, urgency FROM tasks WHERE id = 't_call'")[0];
    await eventually(() => levels().importance === 'high' && levels().urgency === 'high', 'the priority applied');
    await drive(s, 'await automation.app.undo.run();');
    await eventually(() => levels().importance === 'none' && levels().urgency === 'none', 'the priority undone');
  });

  it('sums up the week in the summary panel', async () => {
    await drive(s, 'automation.app.router.go("summary");');
    await eventually(() => s.exec('return document.querySelector(".ai-week")?.textContent.includes("A steady week") === true'), 'the week summary', 20000);
    await s.screenshot('ai-summary.png');
  });

  it('draws the three surfaces dark and in Arabic', async () => {
    for (const [prefs, ready, tag] of [
      [{ mode: 'dark' }, SHELL, 'dark'],
      [{ mode: 'light', language: 'ar' }, `document.documentElement.dir === "rtl" && ${SHELL}`, 'ar'],
    ]) {
      await reloadWithPrefs(s, prefs, ready, `the ${tag} shell`);
      await planFromBar();
      await s.screenshot(`ai-plan-review-${tag}.png`);
      await press(s, '\uE00C');
      await drive(s, 'automation.app.router.openTask("t_call");');
      await shown('#sec-ai [data-act="aiPrio"]');
      await s.click('#sec-ai [data-act="aiPrio"]');
      await shown('#sec-ai .ai-suggest__title');
      await s.exec('document.getElementById("sec-ai").scrollIntoView({ block: "center" });');
      await s.screenshot(`ai-editor-card-${tag}.png`);
      await drive(s, 'automation.app.router.go("summary");');
      await shown('.ai-week .ai-week__text');
      await s.screenshot(`ai-summary-${tag}.png`);
    }
  });
});
