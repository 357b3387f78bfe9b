// Every way out keeps an edit that is still pending in a window: the close of
// main, Ctrl+Q, SIGTERM, a flush that fails (the quit dialog), and a relaunch
// in safe mode. The pending edit is a flusher that commits a task only when
// the window is asked to flush; the SQLite file is read after the host ended.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  REGISTER_FAMILIES, drive, ended, eventually, hostsOn, killTree, makeSandbox, press, pressOnWindow, runHost, sqlRows, startDisplay, startSession,
} from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

// The edit waits in a flusher; `fails` makes the flush fail until cleared.
const PENDING_EDIT = `${REGISTER_FAMILIES}
  const list = await app.commands.run('list.create', { name: 'Inbox' });
  if (!list.ok) throw new Error('list.create failed');
  const listId = list.result.consequences.listId;
  globalThis.__flushFails = args[1] === true;
  let saved = false;
  app.services.quitFlushes.register(async () => {
    if (globalThis.__flushFails) throw new Error('editor value has no durable journal acknowledgement');
    if (saved) return;
    const parse = automation.parseQuickAdd(args[0], { now: new Date() });
    const made = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
    if (!made.ok) throw new Error('the pending edit did not commit');
    saved = true;
  });`;

async function withHost(body, extraEnv = {}, prepare = () => {}) {
  const sandbox = makeSandbox(display.display);
  prepare(sandbox);
  const s = await startSession(sandbox, extraEnv);
  const db = join(sandbox.data, 'nivora.db');
  try {
    await eventually(() => drive(s, 'return automation.label === "main";').catch(() => false), 'main to boot');
    const pid = s.hostPid();
    await body({ s, db, pid, sandbox });
  } finally {
    await s.stop();
    for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
    sandbox.remove();
  }
}

const titles = (db) => sqlRows(db, 'SELECT title FROM tasks ORDER BY title').map((r) => r.title);

describe('quitting keeps the pending edit', () => {
  it('SIGTERM: main flushes every window and the host ends without asking', async () => {
    await withHost(async ({ s, db, pid }) => {
      await drive(s, PENDING_EDIT, ['Written at logout', false]);
      process.kill(pid, 'SIGTERM');
      await eventually(() => ended(pid), 'the host to end', 8000);
      assert.deepEqual(titles(db), ['Written at logout']);
    });
  });

  it('Ctrl+Q in the main window quits after the flush, with nothing pending no dialog', async () => {
    await withHost(async ({ s, db, pid }) => {
      await drive(s, PENDING_EDIT, ['Written at Ctrl+Q', false]);
      pressOnWindow(display.display, pid, 'ctrl+q');
      await eventually(() => ended(pid), 'the host to end', 8000);
      assert.deepEqual(titles(db), ['Written at Ctrl+Q']);
    });
  });

  it('nivora --quit: the second start hands over and ends, the running one flushes and quits', async () => {
    await withHost(async ({ s, db, pid, sandbox }) => {
      await drive(s, PENDING_EDIT, ['Written at --quit', false]);
      const second = await runHost(sandbox.env, ['--quit']);
      assert.equal(second.code, 0, second.stderr);
      await eventually(() => ended(pid), 'the host to end', 8000);
      assert.deepEqual(titles(db), ['Written at --quit']);
    });
  });

  it('Alt+F4 on main flushes first and keeps the program running, iconified without a status item', async () => {
    await withHost(async ({ s, db, pid }) => {
      await drive(s, PENDING_EDIT, ['Written at close', false]);
      pressOnWindow(display.display, pid, 'alt+F4');
      await eventually(() => titles(db).length === 1, 'the flushed edit', 8000);
      assert.deepEqual(titles(db), ['Written at close']);
      await sleep(2500); // past the host's own fallback
      assert.equal(ended(pid), false);
    });
  });

  it('a flush that fails shows the quit dialog and keeps running; quit anyway ends once it flushes', async () => {
    await withHost(async ({ s, db, pid }) => {
      await drive(s, PENDING_EDIT, ['Written after the dialog', true]);
      pressOnWindow(display.display, pid, 'ctrl+q');
      await eventually(() => drive(s, 'return document.querySelector("[role=alertdialog].dialog") !== null;'), 'the quit dialog');
      assert.equal(ended(pid), false);
      assert.deepEqual(titles(db), []);
      for (const [mode, lang] of [['light', 'en'], ['dark', 'en'], ['light', 'ar']]) {
        await drive(s, `automation.app.settings.set('mode', args[0]); automation.app.settings.set('language', args[1]);`, [mode, lang]);
        await sleep(200);
        await s.screenshot(`quit-dialog-${mode}-${lang}.png`);
      }
      await drive(s, 'globalThis.__flushFails = false;');
      await s.click('[role=alertdialog].dialog .btn--primary');
      await eventually(() => ended(pid), 'the host to end', 8000);
      assert.deepEqual(titles(db), ['Written after the dialog']);
    });
  });

  it('a relaunch in safe mode flushes, ends this host and starts one in safe mode', async () => {
    await withHost(async ({ s, db, pid, sandbox }) => {
      await drive(s, PENDING_EDIT, ['Written before relaunch', false]);
      await drive(s, 'automation.app.platform.lifecycle.relaunch({ safeMode: true });');
      await eventually(() => ended(pid), 'the old host to end', 8000);
      await eventually(() => hostsOn(sandbox.data).some((h) => h.args.join(' ') === '--safe-mode'), 'the new host in safe mode');
      assert.deepEqual(titles(db), ['Written before relaunch']);
    });
  });
});

describe('Ctrl+Q with a new name still in an inline field keeps it', () => {
  const SEED = `${REGISTER_FAMILIES}
    const list = await app.commands.run('list.create', { name: 'Errands' });
    if (!list.ok) throw new Error('list.create failed');
    const listId = list.result.consequences.listId;
    const parse = automation.parseQuickAdd('Old title', { now: new Date() });
    const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
    if (!task.ok) throw new Error('the task did not commit');
    return { listId, taskId: task.result.consequences.taskId };`;
  const F2 = '\uE032';
  // The row's rename field (a task), then the sidebar's inline name field (a list): each
  // lost its text when the quit ended the program before the field's blur committed it.
  const fields = [
    ['a task row', (ids) => `#task-${ids.taskId}`, '.task-row__rename', (db, ids) => sqlRows(db, `SELECT title AS v FROM tasks WHERE id = '${ids.taskId}'`)[0]?.v],
    ['a list in the sidebar', (ids) => `.ws-nav [role=treeitem][data-nav-id="${ids.listId}"]`, '.inline-edit-field', (db, ids) => sqlRows(db, `SELECT title AS v FROM lists WHERE id = '${ids.listId}'`)[0]?.v],
  ];
  for (const [label, rowOf, fieldCss, stored] of fields) {
    it(`${label}: the name is in the store after the quit`, async () => {
      await withHost(async ({ s, db, pid }) => {
        const ids = await drive(s, SEED);
        await s.click('.nav-item[data-arg="workspace"]');
        await eventually(() => s.click(`#nav-${ids.listId}`).then(() => true, () => false), 'the list in the sidebar');
        await eventually(() => s.exec('return document.getElementById(arguments[0]) !== null', [`task-${ids.taskId}`]), 'the task row');
        await s.exec('document.querySelector(arguments[0]).focus()', [rowOf(ids)]);
        await press(s, F2);
        await eventually(() => s.exec('return document.activeElement?.matches(arguments[0]) === true', [fieldCss]), 'the name field');
        await s.exec('document.activeElement.select()');
        await press(s, ...'Renamed');
        pressOnWindow(display.display, pid, 'ctrl+q');
        await eventually(() => ended(pid), 'the host to end', 8000);
        assert.equal(stored(db, ids), 'Renamed');
      });
    });
  }
});

describe('a FIFO in place of a file the program reads', () => {
  // Each once held its reader for good: no window (the first two, read on the main
  // thread), or a quit that never ended (the journal, read on a pool thread).
  const places = [
    ['first-frame.json', (sandbox) => join(sandbox.data, 'first-frame.json')],
    ['window-state.json', (sandbox) => join(sandbox.env.XDG_CONFIG_HOME, 'io.nivora.desktop', 'window-state.json')],
    ['failed-writes.jsonl', (sandbox) => join(sandbox.data, 'failed-writes.jsonl')],
  ];
  for (const [name, place] of places) {
    it(`${name}: the program starts and quits on SIGTERM`, async () => {
      const fifo = (sandbox) => {
        mkdirSync(dirname(place(sandbox)), { recursive: true });
        execFileSync('mkfifo', [place(sandbox)]);
      };
      await withHost(async ({ s, pid }) => {
        await drive(s, 'await automation.app.platform.journal.count().catch(() => 0);');
        process.kill(pid, 'SIGTERM');
        await eventually(() => ended(pid), 'the host to end', 8000);
      }, {}, fifo);
    });
  }
});
