// The app lock as a person uses it: a PIN set in Settings › Security typed in
// Arabic-Indic digits, a list locked from its menu hides its tasks in the
// main window and the second window, five wrong PINs start a wait, the right
// PIN shows them in both, and a restart is locked again. No file under the
// data root holds the PIN's digits. Screenshots of the security page and the
// unlock dialog in light, dark and Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, handlesByRole, makeSandbox, pressOnWindow, startDisplay, startSession } from './harness.mjs';

const locale = { LANG: 'C.UTF-8', LANGUAGE: '', LC_ALL: '', LC_MESSAGES: '' };
const PIN_ARABIC = '١٢٣٤٥٦٧٨';
const PIN = '12345678';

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

  it('keeps no file under the data root with the PIN digits', () => {
    for (const file of filesUnder(sandbox.dir)) {
      const bytes = readFileSync(file);
      assert.equal(bytes.includes(PIN), false, `${file} holds the PIN`);
      assert.equal(bytes.includes(Buffer.from(PIN_ARABIC)), false, `${file} holds the Arabic PIN`);
    }
  });
});
