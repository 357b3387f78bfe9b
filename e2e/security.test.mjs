// The app lock as a person uses it: a PIN set in Settings › Security typed in
// Arabic-Indic digits, a list locked from its menu hides its tasks in the
// main window and the second window, five wrong PINs start a wait, the right
// PIN shows them in both, and a restart is locked again, its locked project
// showing the locked screen; with "Immediately" a minimised window locks.
// No file under the data root holds the PIN's digits. Screenshots of the
// security page, the unlock dialog and the locked project in light, dark and
// Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import {
  REGISTER_FAMILIES, bootOutcome, drive, eventually, handlesByRole, makeSandbox, press, pressOnWindow, reportHostLines, startDisplay, startSession, x11On, xWindowOf,
} from './harness.mjs';
import { answerFileDialog } from './file-dialog.mjs';

const locale = { LANG: 'C.UTF-8', LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '' };
const PIN_ARABIC = '١٢٣٤٥٦٧٨';
const PIN = '12345678';
const SHIFT = '\uE008';
const F10 = '\uE03A';

const SEED = `${REGISTER_FAMILIES}
  const made = {};
  for (const [name, title] of [['Diary', 'Secret plans'], ['Errands', 'Buy milk']]) {
    const list = await app.commands.run('list.create', { name });
    if (!list.ok) throw new Error('list.create failed');
    made[name] = list.result.consequences.listId;
    const parse = automation.parseQuickAdd(title, { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId: made[name] });
    if (!task.ok) throw new Error('the task did not commit');
  }
  return made;`;

const PROJECT_SEED = `${REGISTER_FAMILIES}
  const project = await app.commands.run('project.create', { name: 'Home' });
  if (!project.ok) throw new Error('project.create failed');
  const projectId = project.result.consequences.projectId;
  const list = await app.commands.run('list.create', { name: 'Chores' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  const assigned = await app.commands.run('project.assignLists', { projectId, listIds: [listId] });
  if (!assigned.ok) throw new Error('project.assignLists failed');
  const parse = automation.parseQuickAdd('Paint the fence', { now: new Date() });
  const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
  if (!task.ok) throw new Error('the task did not commit');
  return projectId;`;

function filesUnder(dir) {
  const out = [];
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    const st = statSync(path, { throwIfNoEntry: false });
    if (!st) continue;
    if (st.isDirectory()) out.push(...filesUnder(path));
    else if (st.isFile()) out.push(path);
  }
  return out;
}

let display;
let sandbox;
let s;
let ids;
before(async () => {
  display = await startDisplay();
  sandbox = makeSandbox(display.display);
  s = await startSession(sandbox, { ...locale, NIVORA_E2E_SECOND_WINDOW: 'task-e2e' });
  assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
  // The workspace registers its commands with the window's lock first, as a person's visit does.
  await s.click('.nav-item[data-arg="workspace"]');
  await eventually(() => s.exec('return document.querySelector(".ws-nav") !== null'), 'the workspace sidebar');
  ids = await drive(s, SEED);
});
after(async () => {
  if (s) reportHostLines(s);
  await s?.stop();
  sandbox?.remove();
  await display?.stop();
});

async function typeInto(css, text) {
  const found = await s.call('POST', `/session/${s.id}/element`, { using: 'css selector', value: css });
  const element = Object.values(found)[0];
  await s.call('POST', `/session/${s.id}/element/${element}/value`, { text });
}

const openSecurity = async () => {
  await drive(s, `automation.app.router.navigate({ view: 'settings', section: 'security' });`);
  await eventually(() => s.exec(`const row = document.querySelector('.settings-page [data-row="pin"]');
    return row !== null && row.getClientRects().length > 0;`), 'the security page');
};
const taskTitles = () => drive(s, 'return automation.app.readModel.get().tasks.map((t) => t.task.title).sort();');
const shot = async (name) => {
  for (const [mode, lang] of [['light', 'en'], ['dark', 'en'], ['light', 'ar']]) {
    await drive(s, `automation.app.settings.set('mode', args[0]); automation.app.settings.set('language', args[1]);`, [mode, lang]);
    await eventually(() => s.exec('return document.documentElement.lang === arguments[0]', [lang]), `the ${lang} page`);
    await s.screenshot(`${name}-${lang === 'ar' ? 'ar' : mode}.png`);
  }
  await drive(s, `automation.app.settings.set('mode', 'light'); automation.app.settings.set('language', 'en');`);
};

describe('the app lock', () => {
  it('sets a PIN typed in Arabic-Indic digits from the security page', async () => {
    await openSecurity();
    await s.click('[data-act="cfgDialog"][data-arg="pinSet"]');
    await eventually(() => s.exec('return document.querySelector(\'input[data-pin="new"]\') !== null'), 'the set-PIN dialog');
    await typeInto('input[data-pin="new"]', PIN_ARABIC);
    await typeInto('input[data-pin="confirm"]', PIN_ARABIC);
    assert.equal(await s.exec('return document.querySelector(\'input[data-pin="new"]\').value'), PIN);
    await s.click('[data-act="cfgPin"][data-arg="set"]');
    await eventually(() => s.exec('return localStorage.getItem("nivora.pin.record") !== null'), 'the stored PIN record', 30000);
    const record = JSON.parse(await s.exec('return localStorage.getItem("nivora.pin.record")'));
    assert.deepEqual(Object.keys(record).sort(), ['failed_count', 'iterations', 'pin_hash', 'salt', 'wait_until']);
    assert.equal(record.iterations, 600000);
    await eventually(() => s.exec('return document.querySelector(\'[data-act="cfgDialog"][data-arg="pinChange"]\') !== null'), 'the PIN row with a PIN');
    await shot('security-page');
  });

  it('locks a list from its menu: its task leaves the main and the second window', async () => {
    assert.deepEqual(await taskTitles(), ['Buy milk', 'Secret plans']);
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${ids.Diary}`]), 'the list in the sidebar');
    await s.exec('document.getElementById(arguments[0]).focus()', [`nav-${ids.Diary}`]);
    pressOnWindow(display.display, s.hostPid(), ['shift+F10']);
    await eventually(() => s.exec('return document.querySelector(\'[role="menu"] [data-act="lockList"]\') !== null'), 'the list menu');
    await s.click('[role="menu"] [data-act="lockList"]');
    await eventually(async () => JSON.stringify(await taskTitles()) === JSON.stringify(['Buy milk']), 'the locked task hidden');
    const handles = await handlesByRole(s);
    await s.switchTo(handles.task);
    await eventually(async () => {
      const titles = await drive(s, 'return automation?.app?.readModel?.get?.().tasks.map((t) => t.task.title) ?? null;').catch(() => null);
      return titles !== null && !titles.includes('Secret plans');
    }, 'the second window without the locked task');
    await s.switchTo(handles.main);
    await openSecurity();
    await eventually(() => s.exec('return document.querySelector(arguments[0]) !== null', [`[data-row="lk-${ids.Diary}"]`]), 'the locked list on the security page');
    assert.equal(await s.exec('return document.querySelector(arguments[0]).getAttribute("aria-label")', [`[data-row="lk-${ids.Diary}"] button`]), 'Remove the lock from Diary');
    assert.equal(await s.exec('return document.querySelector(\'[data-act="cfgLockNow"]\').getAttribute("aria-disabled")'), 'true');
    await shot('security-locked');
  });

  it('waits after five wrong PINs and opens both windows with the right one', async () => {
    await drive(s, 'automation.app.ui.patch({ overlay: { type: "unlock" } });');
    await eventually(() => s.exec('return document.querySelector(\'input[data-pin="unlock"]\') !== null'), 'the unlock dialog');
    for (let i = 0; i < 5; i += 1) {
      await eventually(() => s.exec('return !document.querySelector(\'input[data-pin="unlock"]\').disabled'), 'the field ready');
      await typeInto('input[data-pin="unlock"]', '0000');
      await s.click('[data-act="confirmUnlock"]');
      await eventually(() => s.exec('return JSON.parse(localStorage.getItem("nivora.pin.record")).failed_count === arguments[0]', [i + 1]), `wrong PIN ${i + 1} counted`, 30000);
      if (i < 4) await eventually(() => s.exec('return !document.querySelector(\'input[data-pin="unlock"]\').disabled'), `the field after try ${i + 1}`, 30000);
    }
    await eventually(() => s.exec('return /Too many tries/.test(document.querySelector(".dialog").textContent)'), 'the countdown');
    assert.equal(await s.exec('return document.querySelector(\'input[data-pin="unlock"]\').disabled'), true);
    await shot('unlock-wait');
    // The first wait is 30 s: the form comes back by itself when it ends.
    await eventually(() => s.exec('return !document.querySelector(\'input[data-pin="unlock"]\').disabled'), 'the end of the wait', 60000);
    await typeInto('input[data-pin="unlock"]', PIN);
    await s.click('[data-act="confirmUnlock"]');
    await eventually(async () => JSON.stringify(await taskTitles()) === JSON.stringify(['Buy milk', 'Secret plans']), 'the task back', 30000);
    const handles = await handlesByRole(s);
    await s.switchTo(handles.task);
    await eventually(async () => {
      const titles = await drive(s, 'return automation?.app?.readModel?.get?.().tasks.map((t) => t.task.title) ?? null;').catch(() => null);
      return titles !== null && titles.includes('Secret plans');
    }, 'the second window unlocked too');
    await s.switchTo(handles.main);
  });

  const unlocked = () => drive(s, 'return automation.app.session.get().unlocked;');
  const unlockWithPin = async () => {
    await eventually(() => s.exec('const f = document.querySelector(\'input[data-pin="unlock"]\'); return f !== null && !f.disabled;'), 'the unlock dialog');
    await typeInto('input[data-pin="unlock"]', PIN);
    await s.click('[data-act="confirmUnlock"]');
    await eventually(unlocked, 'unlocked', 30000);
  };
  const sidebarRow = async (id) => {
    await s.click('.nav-item[data-arg="workspace"]');
    await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`nav-${id}`]), 'the row in the sidebar');
  };

  it('starts locked after a restart; a locked project shows its locked screen and opens with the PIN', async () => {
    const project = await drive(s, PROJECT_SEED);
    await sidebarRow(project);
    // The row's menu key through WebDriver (the second window may hold the desktop's keyboard), else its more button.
    let tries = 0;
    await eventually(async () => {
      if (await s.exec('return document.querySelector(\'[role="menu"] [data-act="lockList"]\') !== null')) return true;
      tries += 1;
      if (tries % 2 === 1) {
        await s.exec('document.getElementById(arguments[0]).focus()', [`nav-${project}`]);
        await press(s, [SHIFT, F10]);
      } else await s.click(`#nav-${project} .nav-row__more`).catch(() => {});
      return false;
    }, 'the project menu', 30000);
    await s.click('[role="menu"] [data-act="lockList"]');
    await eventually(() => drive(s, 'return automation.app.readModel.get().projects?.find((p) => p.project.id === args[0])?.locked === true;', [project]), 'the project locked');
    // Open again before the restart, so the start itself is what locks.
    if (!(await unlocked())) {
      await drive(s, 'automation.app.ui.patch({ overlay: { type: "unlock" } });');
      await unlockWithPin();
    }

    await s.stop();
    s = await startSession(sandbox, locale);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    await eventually(async () => (await drive(s, 'return automation.app.readModel.store.getState().loaded;')) === true, 'the read model');
    assert.equal(await unlocked(), false);
    assert.deepEqual(await taskTitles(), ['Buy milk']);

    await sidebarRow(project);
    await s.click(`#nav-${project}`);
    await eventually(() => s.exec('return document.querySelector(".ws-list--locked h1")?.textContent === "Home"'), 'the locked project screen');
    // The page's splash fades out after the restart; the pictures wait until it is gone.
    await eventually(() => s.exec('return document.querySelector(".boot--splash, .boot-splash") === null'), 'the splash gone', 60000);
    await shot('locked-project');
    await eventually(() => s.exec('return document.querySelector(".ws-list--locked") !== null'), 'the locked project screen again');
    await s.click('.ws-list--locked [data-act="unlockDialog"]');
    await unlockWithPin();
    await eventually(() => s.exec('return document.querySelector(".ws-list--locked") === null'), 'the project open');
    assert.deepEqual(await taskTitles(), ['Buy milk', 'Paint the fence', 'Secret plans']);
  });

  it('with "Immediately", minimising the window locks it', async () => {
    await openSecurity();
    await s.click('[data-act="cfgMenu"][data-arg="cfgAutoLock"]');
    await eventually(() => s.exec('return document.querySelector(\'[data-act="cfgSet"][data-arg="autoLock=0"]\') !== null'), 'the automatic lock menu');
    await s.click('[data-act="cfgSet"][data-arg="autoLock=0"]');
    await eventually(() => s.exec('return localStorage.getItem("nivora.pref.autoLock") === "0"'), 'the choice stored');
    assert.equal(await unlocked(), true);
    const x11 = x11On(display.display);
    const win = await eventually(() => xWindowOf(display.display, s.hostPid(), 'main'), 'the main X window');
    x11('xdotool', ['windowminimize', win]);
    await eventually(async () => (await unlocked()) === false, 'locked once minimised', 30000);
    assert.equal((await taskTitles()).includes('Secret plans'), false);
    x11('xdotool', ['windowactivate', win]);
    await eventually(() => s.exec('return document.visibilityState === "visible"'), 'the window shown again', 30000);
  });

  it('asks for the PIN before a backup export while a list is locked', async () => {
    if (await unlocked()) {
      await drive(s, 'await automation.app.session.lockNow?.();');
    }
    await eventually(async () => (await unlocked()) === false, 'locked', 30000);
    await drive(s, `automation.app.router.navigate({ view: 'settings', section: 'backup' });`);
    await eventually(() => s.exec(`const b = document.querySelector('button[data-act="backupExport"]');
      return b !== null && b.getClientRects().length > 0;`), 'the backup page');
    await s.click('button[data-act="backupExport"]');
    // The lock's own dialog comes first; the file is written only once the PIN opened the lists.
    await unlockWithPin();
    const target = join(sandbox.dir, 'locked-export.json');
    await answerFileDialog(display.display, 'Save', target);
    await eventually(() => existsSync(target), 'the saved backup', 30000);
    assert.ok(JSON.parse(readFileSync(target, 'utf8')).data.tasks.some((t) => t.title === 'Secret plans'));
  });

  it('asks for the PIN before the export a restore takes first', async () => {
    await drive(s, 'await automation.app.session.lockNow?.();');
    await eventually(async () => (await unlocked()) === false, 'locked', 30000);
    await s.click('button[data-act="backupChoose"]');
    await answerFileDialog(display.display, 'Open', join(sandbox.dir, 'locked-export.json'));
    const replace = '[data-dialog="restore-confirm"] [data-act="backupReplace"]';
    await eventually(() => s.exec(`return document.querySelector('${replace}') !== null`), 'the confirmation', 30000);
    assert.equal(await s.exec('return document.querySelector(\'[data-dialog="restore-confirm"] [data-act="backupFirst"]\').getAttribute("aria-checked")'), 'true');
    await s.click(replace);
    // The PIN first, then the same confirmation again: nothing is written or replaced before both.
    await unlockWithPin();
    await eventually(() => s.exec(`return document.querySelector('${replace}') !== null`), 'the confirmation again', 30000);
    await s.click(replace);
    const first = join(sandbox.dir, 'before-restore.json');
    await answerFileDialog(display.display, 'Save', first);
    await eventually(() => existsSync(first), 'the export taken first', 30000);
    assert.ok(JSON.parse(readFileSync(first, 'utf8')).data.tasks.some((t) => t.title === 'Secret plans'));
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="restore-confirm"]\') === null'), 'the restore done', 30000);
  });

  it('keeps no file under the data root with the PIN digits', () => {
    for (const file of filesUnder(sandbox.dir)) {
      const bytes = readFileSync(file);
      assert.equal(bytes.includes(PIN), false, `${file} holds the PIN`);
      assert.equal(bytes.includes(Buffer.from(PIN_ARABIC)), false, `${file} holds the Arabic PIN`);
    }
  });
});
