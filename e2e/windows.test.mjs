// Two booted windows on one store: commands commit to the SQLite file, the
// other window hears of them, flushes answer across windows, and the store
// opening and the native stage respect what the other window holds.
// One host with a second window serves every case, in order.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { REGISTER_FAMILIES, bootOutcome, drive, eventually, invoke, makeSandbox, reloadBooted, sqlRows, startDisplay, startSession, withTaskWindow } from './harness.mjs';

let display;
before(async () => {
  display = await startDisplay();
});
after(async () => {
  await display.stop();
});

const REGISTER = REGISTER_FAMILIES;

const outcomeOf = `const failed = (what, outcome) => new Error(what + ': ' + String(outcome.error?.message ?? outcome.error));`;

describe('two windows on one store', () => {
  let sandbox;
  let s;
  let main;
  let task;
  let db;
  let listId;
  before(async () => {
    sandbox = makeSandbox(display.display);
    db = join(sandbox.data, 'nivora.db');
    s = await startSession(sandbox, { NIVORA_E2E_SECOND_WINDOW: 'task-e2e' });
    ({ main, task } = await withTaskWindow(s));
  });
  after(async () => {
    await s.stop();
    sandbox.remove();
  });

  it('boots both windows at once over one fresh store, migrated once to version 26', async () => {
    for (const [handle, shown] of [[main, 'shell'], [task, 'Nivora']]) {
      await s.switchTo(handle);
      assert.deepEqual(await bootOutcome(s), { crashed: false, shell: shown });
    }
    assert.deepEqual(sqlRows(db, 'SELECT version FROM schema_meta'), [{ version: 26 }]);
    // Each window knows itself by the label the host gave it.
    assert.equal(await drive(s, 'return automation.label;'), 'task-e2e');
    await s.switchTo(main);
    assert.equal(await drive(s, 'return automation.label;'), 'main');
  });

  it('commits a task created by a command to the store file', async () => {
    await s.switchTo(main);
    const created = await drive(s, `${REGISTER} ${outcomeOf}
      const list = await app.commands.run('list.create', { name: 'Inbox' });
      if (!list.ok) throw failed('list.create', list);
      const listId = list.result.consequences.listId;
      const parse = automation.parseQuickAdd(args[0], { now: new Date() });
      const made = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
      if (!made.ok) throw failed('createTaskFromQuickAdd', made);
      return { listId, taskId: made.result.consequences.taskId };`, ['Water the plants']);
    listId = created.listId;
    // The runner resolves after its commit, so the row is in the file now.
    assert.deepEqual(sqlRows(db, `SELECT title, list_id, deleted_at FROM tasks WHERE id = '${created.taskId}'`), [
      { title: 'Water the plants', list_id: listId, deleted_at: null },
    ]);
  });

  it('refreshes the other window\'s read model from the committed change', async () => {
    await s.switchTo(task);
    // The task window loads its model once, as its view would; later changes arrive over the bus.
    await drive(s, `await automation.app.readModel.load();
      globalThis.__heard = [];
      automation.app.platform.bus.on('data:changed', (p) => globalThis.__heard.push(p.from));`);
    await s.switchTo(main);
    const taskId = await drive(s, `${REGISTER} ${outcomeOf}
      const parse = automation.parseQuickAdd(args[0], { now: new Date() });
      const made = await app.commands.run('createTaskFromQuickAdd', { parse, listId: args[1] });
      if (!made.ok) throw failed('createTaskFromQuickAdd', made);
      return made.result.consequences.taskId;`, ['Call the plumber', listId]);
    await s.switchTo(task);
    const row = await eventually(
      () => drive(s, `const row = automation.app.readModel.get().tasks.find((r) => r.task.id === args[0]);
        return row ? { title: row.task.title, heard: globalThis.__heard } : null;`, [taskId]),
      'the task in the other window',
    );
    assert.deepEqual(row, { title: 'Call the plumber', heard: ['main'] });
  });

  it('collects the other window\'s flush acknowledgement in both directions', async () => {
    // The task window's flusher fails once: the main window's answer must say so.
    await s.switchTo(task);
    await drive(s, `globalThis.__flushes = 0;
      globalThis.__flushFails = true;
      automation.app.services.quitFlushes.register(async () => {
        globalThis.__flushes += 1;
        if (globalThis.__flushFails) throw new Error('editor value has no durable journal acknowledgement');
      });`);
    await s.switchTo(main);
    assert.equal(await drive(s, 'return automation.app.services.quitFlushes.all();'), false);
    await s.switchTo(task);
    await drive(s, 'globalThis.__flushFails = false;');
    await s.switchTo(main);
    assert.equal(await drive(s, 'return automation.app.services.quitFlushes.all();'), true);
    await s.switchTo(task);
    // Re-sent requests are answered once each: two requests, two runs.
    assert.equal(await drive(s, 'return globalThis.__flushes;'), 2);
    // The task window's own request is answered by main.
    await s.switchTo(main);
    await drive(s, `globalThis.__mainFlushes = 0;
      automation.app.services.quitFlushes.register(async () => { globalThis.__mainFlushes += 1; });`);
    await s.switchTo(task);
    assert.equal(await drive(s, 'return automation.app.services.quitFlushes.all();'), true);
    await s.switchTo(main);
    assert.equal(await drive(s, 'return globalThis.__mainFlushes;'), 1);
  });

  it('lists the open windows to any window and shows only one that exists', async () => {
    await s.switchTo(task);
    // The hidden quick-capture window is built once main has loaded.
    const { value: labels } = await invoke(s, 'plugin:window|get_all_windows');
    assert.deepEqual([...labels].sort(), ['capture', 'main', 'task-e2e']);
    assert.deepEqual(await invoke(s, 'plugin:window|show', { label: 'task-gone' }), { error: 'window not found' });
    assert.deepEqual(await invoke(s, 'plugin:window|set_focus', { label: 7 }),
      { error: 'invalid args `label` for command `set_focus`: expected a string' });
  });

  it('opens the store in a booting window only once no other window holds the store-open lock', async () => {
    await s.switchTo(main);
    await drive(s, `globalThis.__release = null;
      const held = new Promise((ok) => { globalThis.__release = ok; });
      await new Promise((granted) => navigator.locks.request('nivora-store-open', () => { granted(); return held; }));`);
    await s.switchTo(task);
    await s.exec('globalThis.__beforeReload = true; setTimeout(() => location.reload(), 0);');
    await s.switchTo(main);
    // The reloaded window waits in the lock's queue and has not booted.
    await eventually(
      () => drive(s, `const q = await navigator.locks.query();
        return q.pending.some((l) => l.name === 'nivora-store-open');`),
      'the reloaded window to wait for the lock',
    );
    await s.switchTo(task);
    await eventually(
      () => s.exec('return !globalThis.__beforeReload && document.readyState === "complete"').catch(() => false),
      'the reloaded page',
    );
    assert.equal(await s.exec('return globalThis.__NIVORA_AUTOMATION__ === undefined && document.querySelector("#root main") === null'), true);
    await s.switchTo(main);
    await drive(s, 'globalThis.__release();');
    await s.switchTo(task);
    assert.deepEqual(await bootOutcome(s), { crashed: false, shell: 'Nivora' });
  });

  it('leaves a batch staged by a living window to its owner, and recovers it once the owner is gone', async () => {
    await s.switchTo(task);
    // Staged but never committed, as if the window died between its paint and its commit.
    const staged = await drive(s, `const id = 'list_' + crypto.randomUUID();
      const now = new Date().toISOString();
      const writes = [{ kind: 'list.insert', row: { id, title: 'Staged in the task window', order: 9, isDefault: false, createdAt: now, updatedAt: now } }];
      if (!automation.app.repos.stage(writes, { now, origin: 'command' })) throw new Error('not staged');
      const keys = Object.keys(localStorage).filter((k) => k.startsWith('nivora.native-stage.v1:') && localStorage.getItem(k).includes(id));
      return { id, keys };`);
    assert.equal(staged.keys.length, 1);
    const listRows = () => sqlRows(db, `SELECT title FROM lists WHERE id = '${staged.id}'`);

    // Main boots again over the store while the task window lives: the batch stays where it is.
    await s.switchTo(main);
    assert.deepEqual(await reloadBooted(s), { crashed: false, shell: 'shell' });
    assert.deepEqual(listRows(), []);
    assert.notEqual(await s.exec('return localStorage.getItem(arguments[0])', [staged.keys[0]]), null);
    // The owner holds the lock named by its stage key for as long as its page lives.
    const stageLockHeld = () => drive(s, 'return (await navigator.locks.query()).held.some((l) => l.name === args[0]);', [staged.keys[0]]);
    assert.equal(await stageLockHeld(), true);

    // With its owner closed, the next window to open the store applies the batch once.
    await s.switchTo(task);
    await s.call('DELETE', `/session/${s.id}/window`);
    // The page's stage and locks go with it, which takes a while on a busy machine.
    await eventually(async () => !(await s.handles()).includes(task), 'the task window to close', 60000);
    await s.switchTo(main);
    // The closed page gives up its stage lock asynchronously.
    await eventually(async () => !(await stageLockHeld()), 'the closed window\'s stage lock to be released');
    assert.deepEqual(await reloadBooted(s), { crashed: false, shell: 'shell' });
    assert.deepEqual(listRows(), [{ title: 'Staged in the task window' }]);
    assert.equal(await s.exec('return localStorage.getItem(arguments[0])', [staged.keys[0]]), null);
  });
});
