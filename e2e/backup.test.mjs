// Settings › Backup and data as a person uses it: a backup exported through
// the real save dialog (typed into with xdotool), the store changed, the same
// file chosen in the real open dialog, the restore confirmed, and the store
// read back with SQLite, "Show in folder" reaching the opener; the page and
// its confirmation drawn light, dark and in Arabic.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { answerFileDialog, visibleWindows } from './file-dialog.mjs';
import { xdotool } from './pointer.mjs';
import { bootOutcome, drive, eventually, makeSandbox, reloadWithPrefs, reportHostLines, sqlRows, startDisplay, startSession } from './harness.mjs';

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
    { kind: 'list.insert', row: { id: 'l_home', title: 'Home', order: 0 } },
    { kind: 'task.insert', row: { id: 't_water', listId: 'l_home', title: 'Water the plants', order: 0 } },
    { kind: 'task.insert', row: { id: 't_gate', listId: 'l_home', title: 'Fix the gate', order: 1 } },
  ], { now, origin: 'command' });
  await app.readModel.load();
  await app.data.load();`;

describe('backup and restore', () => {
  let sandbox;
  let s;
  let db;
  const titles = () => sqlRows(db, 'SELECT id, title, deleted_at FROM tasks ORDER BY id').map((r) => `${r.id}:${r.title}:${r.deleted_at === null ? 'live' : 'gone'}`);
  const openPage = async () => {
    await drive(s, `automation.app.router.navigate({ view: 'settings', section: 'backup' });`);
    await eventually(() => s.exec(`const b = document.querySelector('button[data-act="backupExport"]');
      return b !== null && b.getClientRects().length > 0;`), 'the backup page', 30000);
  };
  const answerDialog = (title, path) => answerFileDialog(display.display, title, path);
  const madeOn = () => s.exec('return document.querySelectorAll(\'[data-dialog="restore-confirm"] .restore-facts dd\')[1].textContent');
  // The title and the "Restores into" value: the source's name inside a sentence and alone.
  const confirmNames = () => s.exec(`const d = document.querySelector('[data-dialog="restore-confirm"]');
    return [d.querySelector('.dialog__title').textContent, d.querySelectorAll('.restore-facts dd')[3].textContent];`);
  const clickWhenShown = async (selector, what) => {
    await eventually(() => s.exec(`const b = document.querySelector(arguments[0]); return b !== null && !b.disabled && b.getClientRects().length > 0;`, [selector]), what, 30000);
    await s.click(selector);
  };

  before(async () => {
    sandbox = makeSandbox(display.display);
    s = await startSession(sandbox);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    db = join(sandbox.data, 'nivora.db');
    await drive(s, SEED);
    await openPage();
    await s.screenshot('backup-page-light.png');
  });
  after(async () => {
    reportHostLines(s);
    await s.stop();
    sandbox.remove();
  });

  it('exports a backup through the save dialog', async () => {
    const folder = join(sandbox.dir, 'backups');
    mkdirSync(folder);
    const target = join(folder, 'mine.json');
    await s.click('button[data-act="backupExport"]');
    await answerDialog('Save', target);
    await eventually(() => existsSync(target), 'the saved backup', 30000);
    const doc = JSON.parse(readFileSync(target, 'utf8'));
    assert.equal(doc.format, 'nivora-backup');
    assert.deepEqual(doc.data.tasks.map((t) => t.title).sort(), ['Fix the gate', 'Water the plants']);
    await eventually(() => s.exec('return document.body.textContent.includes("Backup saved to")'), 'the saved line');
    // The saved path, and the way to its folder.
    assert.ok(await s.exec('return document.querySelector(".set-result").textContent.includes(arguments[0])', [target]));
    await s.screenshot('backup-exported-light.png');
    await s.click('.set-result [data-act="backupShowFolder"]');
    await eventually(() => sandbox.opened().some((u) => u.replace(/^file:\/\//, '').replace(/\/$/, '') === folder), 'the folder handed to the opener', 20000);
  });

  it('restores the backup after the confirmation, leaving the store as it was exported', async () => {
    const target = join(sandbox.dir, 'backups', 'mine.json');
    await drive(s, `await automation.app.repos.apply([
      { kind: 'task.insert', row: { id: 't_new', listId: 'l_home', title: 'Made after the backup', order: 2 } },
    ], { now: new Date().toISOString(), origin: 'command' });`);
    sqlRows(db, "UPDATE tasks SET title = 'Renamed' WHERE id = 't_water'");
    await s.click('button[data-act="backupChoose"]');
    await answerDialog('Open', target);
    const state = () => s.exec(`return JSON.stringify({ o: globalThis.__NIVORA_AUTOMATION__.app.ui.get().overlay, r: [...document.querySelectorAll('.set-result')].map((e) => e.textContent) })`);
    const shown = await eventually(() => s.exec(`if (document.querySelector('[data-dialog="restore-confirm"]')) return 'confirm';
      const line = [...document.querySelectorAll('.set-result')].map((e) => e.textContent).join('|'); return line.includes('Backup saved') ? null : line || null;`), 'the confirmation', 30000).catch(async (e) => { throw new Error(`${e.message}: ${await state()}`); });
    assert.equal(shown, 'confirm');
    assert.ok(await s.exec(`return document.querySelector('[data-dialog="restore-confirm"]').textContent.includes("mine.json")`));
    assert.deepEqual(await confirmNames(), ['Replace everything in this device?', 'This device']);
    await s.screenshot('backup-confirm-light.png');
    // The file's date as a long date of the window's language.
    assert.match(await madeOn(), /^[A-Z][a-z]+, [A-Z][a-z]+ \d{1,2}/);
    // On this device with nothing waiting to sync: what goes and what stays, and no sync offered.
    assert.deepEqual(await s.exec('return [...document.querySelectorAll(\'[data-dialog="restore-confirm"] .consequences li\')].map((li) => li.textContent)'),
      ['Everything now in this device is deleted and replaced.', 'Your settings and PIN stay as they are.']);
    assert.ok(await s.exec('return document.querySelector(\'[data-act="backupSyncNow"]\') === null'));
    // No backup of the current data first: that would open a second save dialog.
    await s.click('[data-dialog="restore-confirm"] [data-act="backupFirst"]');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="restore-confirm"] [data-act="backupFirst"]\')?.getAttribute("aria-checked") === "false";'), 'the box cleared');
    await clickWhenShown('[data-dialog="restore-confirm"] [data-act="backupReplace"]', 'the replace button');
    await eventually(() => s.exec(`return document.querySelector('[data-dialog="restore-confirm"]') === null && document.body.textContent.includes("Restored 2 tasks")`), 'the restored line', 30000);
    assert.deepEqual(titles(), ['t_gate:Fix the gate:live', 't_new:Made after the backup:gone', 't_water:Water the plants:live']);
  });

  it('changes nothing when the export a restore takes first is cancelled', async () => {
    const before = titles();
    await s.click('button[data-act="backupChoose"]');
    await answerDialog('Open', join(sandbox.dir, 'backups', 'mine.json'));
    // The export-first box stays checked: replacing opens the save dialog, which the person closes.
    await clickWhenShown('[data-dialog="restore-confirm"] [data-act="backupReplace"]', 'the replace button');
    const [dialog] = await eventually(() => {
      const found = visibleWindows(display.display, 'Save');
      return found !== null && found.length > 0 ? found : null;
    }, 'the save dialog', 30000);
    xdotool(display.display, ['windowactivate', '--sync', dialog]);
    xdotool(display.display, ['key', '--clearmodifiers', 'Escape']);
    await eventually(() => s.exec(`return document.querySelector('[data-dialog="restore-confirm"]') === null
      && document.querySelector('.set-result')?.textContent === "Your data wasn’t changed."`), 'the unchanged line', 30000);
    assert.ok(await s.exec('return document.querySelector(\'[data-act="backupRetry"]\') === null'));
    assert.deepEqual(titles(), before);
  });

  it('keeps running when a file is chosen long after the open dialog appeared', async () => {
    // The page's call that opened the dialog is answered only once the person has chosen: a
    // reply that late comes after WebKit dropped the script context the call arrived in (ten
    // seconds unused), and a reply built in that context killed the program in JSC, after a
    // few such replies (three to six in the runs measured). The wait is the person taking
    // their time; each round's confirmation shows that the late reply brought the file.
    const PAST_CONTEXT_LIMIT_MS = 14_000;
    for (let round = 0; round < 5; round++) {
      await clickWhenShown('button[data-act="backupChoose"]', 'the choose button');
      await eventually(() => (visibleWindows(display.display, 'Open')?.length ?? 0) > 0, 'the open dialog', 30000);
      await sleep(PAST_CONTEXT_LIMIT_MS);
      await answerDialog('Open', join(sandbox.dir, 'backups', 'mine.json'));
      await clickWhenShown('[data-dialog="restore-confirm"] [data-act="backupCancel"]', `the confirmation of round ${round + 1}`);
      await eventually(() => s.exec('return document.querySelector(\'[data-dialog="restore-confirm"]\') === null'), 'the confirmation closed');
    }
    assert.ok(s.hostRunning(), 'the program still runs');
  });

  it('draws the page and the confirmation dark and in Arabic', async () => {
    // The confirmation for the same file; cancelling it leaves the store alone.
    const drawConfirmation = async (name, names) => {
      const before = titles();
      await s.click('button[data-act="backupChoose"]');
      await answerDialog('Open', join(sandbox.dir, 'backups', 'mine.json'));
      await eventually(() => s.exec('return document.querySelector(\'[data-dialog="restore-confirm"] [data-act="backupReplace"]\') !== null'), 'the confirmation', 30000);
      await s.screenshot(name);
      assert.doesNotMatch(await madeOn(), /AM|PM|\//);
      assert.deepEqual(await confirmNames(), names);
      await clickWhenShown('[data-dialog="restore-confirm"] [data-act="backupCancel"]', 'the cancel button');
      await eventually(() => s.exec('return document.querySelector(\'[data-dialog="restore-confirm"]\') === null'), 'the confirmation closed');
      assert.deepEqual(titles(), before);
    };
    await reloadWithPrefs(s, { mode: 'dark' }, 'document.querySelector("#root nav.sidenav") !== null', 'the dark shell');
    await openPage();
    await s.screenshot('backup-page-dark.png');
    await drawConfirmation('backup-confirm-dark.png', ['Replace everything in this device?', 'This device']);
    await reloadWithPrefs(s, { mode: 'light', language: 'ar' }, 'document.documentElement.dir === "rtl" && document.querySelector("#root nav.sidenav") !== null', 'the Arabic shell');
    await openPage();
    await s.screenshot('backup-page-ar.png');
    await drawConfirmation('backup-confirm-ar.png', ['هل تريد استبدال كل شيء في هذا الجهاز؟', 'هذا الجهاز']);
  });
});
