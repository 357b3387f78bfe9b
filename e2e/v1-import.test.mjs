// The 1.x import as a person reaches it: a 1.x data folder (built here with
// sqlite3) in the configuration folder, Settings › Backup and data offers it,
// the import screen shows while the store is written, and the new store and
// attachments folder are read back. A held write lock on the store keeps the
// commit waiting long enough to draw the screen; the first try then fails and
// "Try again" finishes it.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { answerFileDialog } from './file-dialog.mjs';
import { bootOutcome, drive, eventually, makeSandbox, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';

const FIXTURE = readFileSync(new URL('../web/backup/testing/v1-store.sql', import.meta.url), 'utf8');

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

/** Holds the store's write lock until release() is called; resolves once it is held. */
async function holdWriteLock(db) {
  const child = spawn('sqlite3', [db], { stdio: ['pipe', 'pipe', 'ignore'] });
  let out = '';
  child.stdout.on('data', (c) => (out += c));
  child.stdin.write("PRAGMA busy_timeout = 10000;\nBEGIN IMMEDIATE;\nSELECT 'held';\n");
  await eventually(() => out.includes('held'), 'the write lock', 15000);
  return {
    release: () => new Promise((resolve) => {
      child.on('exit', resolve);
      child.stdin.end('COMMIT;\n.quit\n');
    }),
  };
}

describe('the 1.x import', () => {
  let sandbox;
  let s;
  let db;
  let temp;
  const openPage = async () => {
    await drive(s, `automation.app.router.navigate({ view: 'settings', section: 'backup' });`);
    await eventually(() => s.exec(`const b = document.querySelector('button[data-act="backupImportV1"]');
      return b !== null && !b.disabled && b.getClientRects().length > 0;`), 'the 1.x import row', 30000);
  };
  const screenShown = (what) => s.exec(`return document.querySelector('.boot-progress') !== null && document.body.textContent.includes(arguments[0])`, [what]);
  const confirmShown = () => s.exec('return document.querySelector(\'[data-dialog="import-confirm"] [data-act="importReplace"]\') !== null');
  // A store that holds the user's data asks first; replaced here without the export first (a second save dialog).
  const replaceWithoutExport = async () => {
    await s.click('[data-dialog="import-confirm"] [data-act="backupFirst"]');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="import-confirm"] [data-act="backupFirst"]\')?.getAttribute("aria-checked") === "false";'), 'the box cleared');
    await s.click('[data-dialog="import-confirm"] [data-act="importReplace"]');
  };
  // Starts the import with the store's write lock held, and draws the screen while the commit waits.
  const drawWaitingScreen = async (name, title = 'nivora.db') => {
    // A store that holds the user's data asks first; the lock is taken once the answer is all that is left.
    const asks = (await drive(s, 'return automation.app.readModel.store.getState().raw.tasks.some((t) => !t.isSample);')) === true;
    if (asks) {
      await s.click('button[data-act="backupImportV1"]');
      await eventually(confirmShown, 'the import confirmation', 15000);
    }
    const lock = await holdWriteLock(db);
    if (asks) await replaceWithoutExport();
    else await s.click('button[data-act="backupImportV1"]');
    await eventually(() => screenShown(title), 'the import screen', 15000);
    if (name !== null) await s.screenshot(name);
    return lock;
  };

  // Ends a run whose commit may have outwaited the lock: "Try again" finishes it.
  const finishImport = async () => {
    const ended = await eventually(() => s.exec(`if (document.querySelector('.ext-actions .btn--primary')) return 'failed';
      return document.querySelector('.boot-progress') === null ? 'done' : null;`), 'the import ended', 60000);
    if (ended === 'failed') await s.click('.ext-actions .btn--primary');
    await eventually(() => s.exec('return document.querySelector(".boot-progress") === null && document.querySelector(".ext-actions .btn--primary") === null'), 'the import done', 60000);
  };

  before(async () => {
    sandbox = makeSandbox(display.display);
    const v1 = join(sandbox.dir, 'xdg-config', 'com.nivora.tasks');
    mkdirSync(join(v1, 'attachments'), { recursive: true });
    execFileSync('sqlite3', [join(v1, 'nivora.db')], { input: `PRAGMA journal_mode = WAL;\n${FIXTURE}` });
    writeFileSync(join(v1, 'attachments', 'v1a1-plan.txt'), 'plans');
    temp = join(sandbox.dir, 'tmp');
    mkdirSync(temp);
    s = await startSession(sandbox, { TMPDIR: temp, TZ: 'Asia/Riyadh' });
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'shell' });
    db = join(sandbox.data, 'nivora.db');
    await openPage();
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('imports the 1.x store and its files through the import screen', async () => {
    const lock = await drawWaitingScreen(null);
    await lock.release();
    // The plugin waits 5 s for a lock: a commit that waited longer failed and changed nothing.
    const ended = await eventually(() => s.exec(`if (document.querySelector('.ext-actions .btn--primary')) return 'failed';
      return document.querySelector('.boot-progress') === null && document.querySelector('#root nav.sidenav') !== null ? 'done' : null;`), 'the import ended', 60000);
    if (ended === 'failed') {
      await s.screenshot('import-failed-light.png');
      assert.deepEqual(sqlRows(db, "SELECT id FROM tasks WHERE id LIKE 'v1%'"), []);
      await s.click('.ext-actions .btn--primary');
      await eventually(() => s.exec('return document.querySelector(".boot-progress") === null && document.querySelector("#root nav.sidenav") !== null'), 'the shell again', 60000);
    }

    // Riyadh's 09:00 is an all-day due date; the nested list is a top-level list now.
    assert.deepEqual(sqlRows(db, 'SELECT id, title, status, due_date, due_time, parent_id, deleted_at FROM tasks ORDER BY id'), [
      { id: 'v1t1', title: 'Water the plants', status: 'open', due_date: '2026-03-10', due_time: null, parent_id: null, deleted_at: null },
      { id: 'v1t2', title: 'Buy seeds', status: 'done', due_date: null, due_time: null, parent_id: null, deleted_at: null },
      { id: 'v1t3', title: 'Pick the tomatoes', status: 'wip', due_date: null, due_time: null, parent_id: 'v1t2', deleted_at: null },
    ]);
    assert.deepEqual(sqlRows(db, "SELECT id, parent_id, json_extract(extra_json, '$.v19ParentId') AS was FROM lists WHERE id LIKE 'v1%' ORDER BY id"), [
      { id: 'v1garden', parent_id: null, was: 'v1home' }, { id: 'v1home', parent_id: null, was: null },
    ]);
    assert.deepEqual(sqlRows(db, "SELECT json_extract(extra_json, '$.v19Status') AS was FROM tasks WHERE id = 'v1t1'"), [{ was: 'blocked' }]);
    assert.deepEqual(sqlRows(db, 'SELECT id, seconds FROM time_entries'), [{ id: 'te_imp_v1t1', seconds: 3600 }]);
    const files = sqlRows(db, 'SELECT attachment_id, local_path FROM attachment_files');
    assert.deepEqual(files.map((f) => f.attachment_id), ['v1a1']);
    assert.equal(readFileSync(files[0].local_path, 'utf8'), 'plans');
    assert.deepEqual(readdirSync(temp).filter((n) => n.startsWith('nivora2-import-')), []);
  });

  it('draws the import screen light, dark and in Arabic', async () => {
    await (await drawWaitingScreen('import-light.png')).release();
    await finishImport();
    await reloadWithPrefs(s, { mode: 'dark' }, 'document.querySelector("#root nav.sidenav") !== null', 'the dark shell', 30000);
    await openPage();
    await (await drawWaitingScreen('import-dark.png')).release();
    await finishImport();
    await reloadWithPrefs(s, { mode: 'light', language: 'ar' }, 'document.documentElement.dir === "rtl" && document.querySelector("#root nav.sidenav") !== null', 'the Arabic shell', 30000);
    await openPage();
    await (await drawWaitingScreen('import-ar.png')).release();
    await finishImport();
    assert.ok(existsSync(db));
  });

  it('asks before the import replaces tasks of the user, and the export taken first holds them', async () => {
    await reloadWithPrefs(s, { mode: 'light', language: 'en' }, 'document.documentElement.dir === "ltr" && document.querySelector("#root nav.sidenav") !== null', 'the English shell', 30000);
    await drive(s, `const now = new Date().toISOString();
      await automation.app.repos.apply([{ kind: 'task.insert', row: { id: 't_mine', listId: 'v1home', title: 'My own task', order: 9 } }], { now, origin: 'command' });
      await automation.app.readModel.load();`);
    await openPage();
    const mine = () => sqlRows(db, "SELECT deleted_at IS NULL AS live FROM tasks WHERE id = 't_mine'");
    await s.click('button[data-act="backupImportV1"]');
    await eventually(confirmShown, 'the import confirmation', 15000);
    assert.equal(await s.exec('return document.querySelector(\'[data-dialog="import-confirm"] .dialog__title\').textContent'), 'Replace everything in this device?');
    await s.screenshot('import-confirm-light.png');
    await s.click('[data-dialog="import-confirm"] [data-act="importCancel"]');
    await eventually(() => s.exec('return document.querySelector(\'[data-dialog="import-confirm"]\') === null'), 'the confirmation closed');
    assert.equal(await screenShown('nivora.db'), false);
    assert.deepEqual(mine(), [{ live: 1 }]);

    // Confirmed with the export first: the file holds the task the import then replaces.
    const target = join(sandbox.dir, 'before-import.json');
    await s.click('button[data-act="backupImportV1"]');
    await eventually(confirmShown, 'the import confirmation', 15000);
    await s.click('[data-dialog="import-confirm"] [data-act="importReplace"]');
    await answerFileDialog(display.display, 'Save', target);
    await eventually(() => existsSync(target), 'the export taken first', 30000);
    assert.ok(JSON.parse(readFileSync(target, 'utf8')).data.tasks.some((t) => t.id === 't_mine' && t.title === 'My own task'));
    await finishImport();
    assert.deepEqual(mine(), [{ live: 0 }]);
  });

  it('draws the import confirmation dark and in Arabic', async () => {
    for (const [prefs, ready, name] of [
      [{ mode: 'dark' }, 'document.querySelector("#root nav.sidenav") !== null', 'import-confirm-dark.png'],
      [{ mode: 'light', language: 'ar' }, 'document.documentElement.dir === "rtl" && document.querySelector("#root nav.sidenav") !== null', 'import-confirm-ar.png'],
    ]) {
      await reloadWithPrefs(s, prefs, ready, name, 30000);
      await openPage();
      await s.click('button[data-act="backupImportV1"]');
      await eventually(confirmShown, 'the import confirmation', 15000);
      await s.screenshot(name);
      await s.click('[data-dialog="import-confirm"] [data-act="importCancel"]');
      await eventually(() => s.exec('return document.querySelector(\'[data-dialog="import-confirm"]\') === null'), 'the confirmation closed');
    }
  });
});
