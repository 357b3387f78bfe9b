// The AI assistant with the demo provider, as a person uses it: a plan made
// from the quick-add bar, reviewed, mapped to an existing list, saved, opened
// and undone; suggested sub-tasks added and a priority applied and undone in
// the editor; the week summed up; a view-only list never offered; and the
// three surfaces drawn light, dark and in Arabic. Then the same through a
// server's AI: the scripted loopback AI server is the account origin of a
// server source, and what it records is what left the device.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { transformWithEsbuild } from 'vite';
import { typeInto } from './account-server.mjs';
import { bootOutcome, drive, eventually, hostsOn, killTree, makeSandbox, press, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';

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

/** The scripted AI server the unit tests use, loaded from its TypeScript source. */
async function startAiServer() {
  const file = join(import.meta.dirname, '..', 'testing', 'ai-server.ts');
  const { code } = await transformWithEsbuild(readFileSync(file, 'utf8'), file, { format: 'esm' });
  return (await import(`data:text/javascript,${encodeURIComponent(code)}`)).startAiServer();
}

const CLOUD_SEED = `const { app } = automation;
  const d = new Date(Date.now() - 86_400_000);
  const yesterday = d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');
  const now = new Date().toISOString();
  await app.repos.apply([
    { kind: 'list.insert', row: { id: 'l_home', title: 'Home', isDefault: true, order: 0 } },
    { kind: 'list.insert', row: { id: 'l_diary', title: 'Diary', order: 1 } },
    { kind: 'task.insert', row: { id: 't_long', listId: 'l_home', title: args[0], order: 0, dueDate: yesterday } },
    { kind: 'task.setLists', taskId: 't_long', listIds: ['l_home'] },
    { kind: 'task.insert', row: { id: 't_secret', listId: 'l_diary', title: 'Secret plans', order: 0, dueDate: yesterday } },
    { kind: 'task.setLists', taskId: 't_secret', listIds: ['l_diary'] },
    { kind: 'task.insert', row: { id: 't_done', listId: 'l_home', title: 'Pay rent', order: 1, status: 'done', completedAt: now } },
    { kind: 'task.setLists', taskId: 't_done', listIds: ['l_home'] },
  ], { now, origin: 'command' });
  await app.repos.activity.append({ at: now, entityType: 'task', entityId: 't_done', taskId: 't_done', kind: 'done',
    payload: { listIds: ['l_home'], points: 0, onTime: true }, actorId: null, actorName: null, actorGender: null });`;

describe('the AI assistant through a server source', () => {
  const PIN = '2468';
  const LONG = 'Sort the boxes '.repeat(40);
  const src = { id: 'ds_ai', kind: 'server', label: 'Lab server' };
  const booted = 'globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector("#root nav.sidenav") !== null';
  let ai;
  let sandbox;
  let s;
  let db;
  const rows = (sql) => sqlRows(db, sql);
  const shown = (css) => eventually(() => s.exec(`return document.querySelector(${JSON.stringify(css)}) !== null`), css, 20000);
  const sent = (path) => ai.requests.filter((r) => r.path === path);
  const storedTokens = async () => JSON.parse((await drive(s, 'return automation.app.platform.secrets.get(args[0]);', [`source.${src.id}.tokens`])) ?? 'null');
  const openPlan = async (goal) => {
    await drive(s, 'automation.app.router.navigate({ view: "workspace", list: "l_home" });');
    await shown('.ws-list .quick-add__input');
    await typeInto(s, '.ws-list .quick-add__input', goal);
    await s.click('.ws-list [data-act="planWithAi"]');
    await shown('[data-dialog="ai-plan"] #ai-plan-goal');
    await s.click('[data-act="aiPlanMake"]');
  };
  const closePlan = async () => {
    await press(s, '\uE00C');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="ai-plan"]\') === null'), 'the dialog closed');
  };

  before(async () => {
    ai = await startAiServer();
    src.url = ai.url;
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox, { LANG: 'C.UTF-8', LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '' });
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    await reloadWithPrefs(s, { dataSources: [src], activeSourceId: src.id }, booted, 'the window on the server', 30000);
    db = join(sandbox.data, `nivora-src-${src.id}.db`);
    await drive(s, CLOUD_SEED, [LONG]);
    // A PIN set in Settings › Security, and the diary locked with it.
    await drive(s, 'automation.app.router.navigate({ view: "settings", section: "security" });');
    await shown('.settings-page [data-act="cfgDialog"][data-arg="pinSet"]');
    await s.click('.settings-page [data-act="cfgDialog"][data-arg="pinSet"]');
    await shown('input[data-pin="new"]');
    await typeInto(s, 'input[data-pin="new"]', PIN);
    await typeInto(s, 'input[data-pin="confirm"]', PIN);
    await s.click('[data-act="cfgPin"][data-arg="set"]');
    await eventually(() => s.exec('return localStorage.getItem("nivora.pin.record") !== null'), 'the stored PIN record', 30000);
    await drive(s, 'await automation.app.repos.apply([{ kind: "lock.set", entityType: "list", entityId: "l_diary" }], { now: new Date().toISOString(), origin: "command" });');
    // Due reminders off: their toasts would cover the dialog.
    await reloadWithPrefs(s, { dueReminders: false }, booted, 'the window with its data', 30000);
    // Signed in to the server already: its tokens are in the credential store.
    await drive(s, 'await automation.app.platform.secrets.set(args[0], args[1]);',
      [`source.${src.id}.tokens`, JSON.stringify({ accessToken: 'access-0', refreshToken: 'refresh-0', expiresAt: Date.now() + 3_600_000 })]);
    // Unlocked, the diary's task is in sight, and still never sent. Setting the PIN
    // left the session unlocked for a while, and the dialog closes itself on an
    // unlocked session: lock first, as the title bar's lock would.
    await drive(s, 'await automation.app.session.lockNow();');
    await eventually(async () => !(await drive(s, 'return automation.app.session.get().unlocked;')), 'locked', 30000);
    await drive(s, 'automation.app.ui.patch({ overlay: { type: "unlock" } });');
    await eventually(() => s.exec('const f = document.querySelector(\'input[data-pin="unlock"]\'); return f !== null && !f.disabled;'), 'the unlock dialog', 30000);
    await typeInto(s, 'input[data-pin="unlock"]', PIN);
    await s.click('[data-act="confirmUnlock"]');
    await eventually(() => drive(s, 'return automation.app.session.get().unlocked;'), 'unlocked', 30000);
  });
  after(async () => {
    await s?.stop();
    for (const { pid } of sandbox ? hostsOn(sandbox.data) : []) await killTree(pid);
    await ai?.close();
    sandbox?.remove();
  });

  it('chooses the server\'s AI in Settings › AI assistant', async () => {
    await drive(s, 'automation.app.router.navigate({ view: "settings", section: "ai" });');
    const cloud = '.settings-page [role="radio"][data-arg="cloud"]';
    await eventually(() => s.exec(`const b = document.querySelector(${JSON.stringify(cloud)}); return b !== null && b.getAttribute('aria-disabled') !== 'true';`), 'the server\'s AI on offer', 20000);
    assert.match(await s.exec(`return document.querySelector(${JSON.stringify(cloud)}).textContent`), /Lab server/);
    await s.click(cloud);
    await eventually(async () => (await drive(s, 'return automation.app.settings.get().aiProvider;')) === 'cloud', 'the provider saved');
    assert.ok(sent('/api/ai/status').every((r) => r.authorization === 'Bearer access-0'));
  });

  it('plans a goal through the server once allowed, and saves the reviewed plan', async () => {
    await openPlan('Move to a new flat');
    await shown('[data-act="aiPlanAllow"]');
    assert.equal(sent('/api/ai/plan').length, 0, 'nothing sent before the consent');
    await s.screenshot('ai-cloud-consent.png');
    await s.click('[data-act="aiPlanAllow"]');
    await shown('[role="tree"] [role="treeitem"]');
    await shown('[data-act="aiPlanSave"]');
    await s.click('[data-act="aiPlanSave"]');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="ai-plan"]\')?.textContent.includes("Added 1 task from your plan") === true'), 'the plan saved', 20000);
    const list = rows("SELECT id FROM lists WHERE deleted_at IS NULL AND title = 'Move'")[0]?.id;
    assert.ok(list, 'the new list');
    assert.deepEqual(rows(`SELECT title FROM tasks WHERE deleted_at IS NULL AND list_id = '${list}'`).map((r) => r.title), ['Book the van']);
    const [request] = sent('/api/ai/plan');
    assert.equal(request.authorization, 'Bearer access-0');
    assert.equal(request.body.consent, true);
    assert.equal(request.body.lang, 'en');
    assert.equal(request.body.plan.goal, 'Move to a new flat');
    assert.ok(request.body.plan.lists.includes('Home'));
    assert.ok(!request.body.plan.lists.includes('Diary'), 'a locked list is never offered');
    await closePlan();
  });

  it('sums up the week through the server, refreshing a refused token once', async () => {
    ai.answer('/api/ai/summary', { status: 401, body: { error: 'invalid_token' } });
    const before = ai.requests.length;
    await drive(s, 'automation.app.router.go("summary");');
    // A cloud summary is asked for, not made on every visit.
    await shown('.ai-week [data-act="aiSummaryRetry"]');
    assert.equal(sent('/api/ai/summary').length, 0);
    await s.click('.ai-week [data-act="aiSummaryRetry"]');
    await eventually(() => s.exec('return document.querySelector(".ai-week")?.textContent.includes("A calm week.") === true'), 'the week summary', 20000);
    const asked = ai.requests.slice(before).filter((r) => r.method === 'POST');
    assert.deepEqual(asked.map((r) => [r.path, r.authorization]), [
      ['/api/ai/summary', 'Bearer access-0'],
      ['/api/auth/refresh', null],
      ['/api/ai/summary', 'Bearer access-1'],
    ]);
    assert.equal(asked[1].body.refresh_token, 'refresh-0');
    assert.equal((await storedTokens()).accessToken, 'access-1');
    const { consent, lang, week } = asked[2].body;
    assert.deepEqual({ consent, lang }, { consent: true, lang: 'en' });
    // The overdue title cut to its cap; the overdue task of the locked list left out.
    assert.deepEqual(week.tasks, [LONG.slice(0, 300)]);
    assert.ok(!JSON.stringify(ai.requests.map((r) => r.body)).includes('Secret plans'), 'no task of a locked list');
  });

  it('asks for consent again in dark and in Arabic', async () => {
    // Tokens stored on this page do not outlive a reload here: the server takes any request now.
    ai.token = null;
    for (const [prefs, ready, tag] of [
      [{ mode: 'dark', aiConsentAt: null }, booted, 'dark'],
      [{ mode: 'light', language: 'ar', aiConsentAt: null }, `document.documentElement.dir === "rtl" && ${booted}`, 'ar'],
    ]) {
      await reloadWithPrefs(s, prefs, ready, `the ${tag} shell`, 30000);
      await openPlan('Paint the hall');
      await shown('[data-act="aiPlanAllow"]');
      await s.screenshot(`ai-cloud-consent-${tag}.png`);
      await closePlan();
    }
  });
});
