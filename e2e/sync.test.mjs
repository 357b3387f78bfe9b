// Two programs, each with its own data, synced through one real
// nivora-server: an edit, a delete and a new list in A reach B's file; with
// the server gone A shows it is offline, and a server that fails shows the
// sync-failed banner (light, dark, Arabic); once the server is back both
// files converge.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:http';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { serverBinary } from './account-server.mjs';
import { startSessionBus, startWatcher } from './status-watcher.mjs';
import { BANNER_TEXT, REGISTER_FAMILIES, drive, eventually, hostsOn, killTree, makeSandbox, reloadWithPrefs, sqlRows, startDisplay, startSession } from './harness.mjs';

const SOURCE = { id: 'ds_e2esync', kind: 'server', label: 'Home server' };
const ON_SERVER = `document.querySelector("#root nav.sidenav") !== null && globalThis.__NIVORA_AUTOMATION__ !== undefined
  && __NIVORA_AUTOMATION__.app.source.id === "${SOURCE.id}"`;

async function startSyncServer(dir, listen = '127.0.0.1:0') {
  mkdirSync(dir, { recursive: true });
  const child = spawn(serverBinary, ['--data', dir, '--listen', listen, '--auth', 'public'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [url] = await once(createInterface(child.stdout), 'line');
  const end = (signal) => async () => {
    child.kill(signal);
    if (child.exitCode === null && child.signalCode === null) await once(child, 'exit');
  };
  return { url, stop: end('SIGTERM'), kill: end('SIGKILL'), db: join(dir, 'server.db') };
}

/** A server that answers every request with a 500, as a broken one would. */
async function startFailingServer(port) {
  const server = createServer((req, res) => {
    res.writeHead(500, { 'content-type': 'application/json' });
    res.end(JSON.stringify({ error: 'internal' }));
  });
  server.listen(port, '127.0.0.1');
  await once(server, 'listening');
  return { stop: () => new Promise((ok) => server.close(ok)) };
}

const bannerTexts = (s) => s.exec(`return [...document.querySelectorAll('.banner')].map(${BANNER_TEXT});`);
const replicaOf = (sandbox) => join(sandbox.data, `nivora-src-${SOURCE.id}.db`);
const liveTitles = (sandbox) => sqlRows(replicaOf(sandbox), 'SELECT title FROM tasks WHERE deleted_at IS NULL ORDER BY title').map((r) => r.title);
const syncState = (s) => drive(s, 'return automation.app.ui.get().sync;');
const syncNow = (s) => drive(s, 'await automation.app.sync.syncNow();');
const taskTitle = (sandbox, id) => sqlRows(replicaOf(sandbox), `SELECT title, updated_at FROM tasks WHERE id = '${id}'`)[0];

/** Adds tasks to the Groceries list through the app's own command, as quick add does. */
const addTasks = (s, titles) => drive(s, `${REGISTER_FAMILIES}
  const listId = automation.app.readModel.store.getState().raw.lists.find((l) => l.title === 'Groceries').id;
  for (const title of args) {
    const task = await app.commands.run('createTaskFromQuickAdd', { parse: automation.parseQuickAdd(title, { now: new Date() }), listId });
    if (!task.ok) throw new Error('the task did not commit: ' + title);
  }`, titles);

/** The synced rows of a replica, for comparing two of them. */
const syncedRows = (sandbox) => ({
  lists: sqlRows(replicaOf(sandbox), 'SELECT id, title, deleted_at, updated_at FROM lists ORDER BY id'),
  tasks: sqlRows(replicaOf(sandbox), 'SELECT id, title, status, deleted_at, updated_at FROM tasks ORDER BY id'),
  memberships: sqlRows(replicaOf(sandbox), 'SELECT task_id, list_id FROM task_lists ORDER BY task_id, list_id'),
});

// The popover's body; its dialog is named "Data and sync" (checked in English below).
const POPOVER = '[role="dialog"] .sync-pop';
// Only a manual run that succeeded confirms itself with this toast.
const SYNCED_TOAST = `return [...document.querySelectorAll('.toast__text')].some((t) => t.textContent === 'Synced');`;
const POPOVER_OPEN = `return document.querySelector('${POPOVER}') !== null;`;
const chipState = (s) => s.exec(`return document.getElementById('anchor-sync').className.match(/sync-pill--(\\w+)/)[1];`);

/** Adds a task to the Groceries list, made first where it is missing; answers the task's id. */
const addTaskTo = (s, title) => drive(s, `${REGISTER_FAMILIES}
  let listId = automation.app.readModel.store.getState().raw.lists.find((l) => l.title === 'Groceries' && !l.deletedAt)?.id;
  if (!listId) {
    const list = await app.commands.run('list.create', { name: 'Groceries' });
    if (!list.ok) throw new Error('list.create failed');
    listId = list.result.consequences.listId;
  }
  const task = await app.commands.run('createTaskFromQuickAdd', { parse: automation.parseQuickAdd(args[0], { now: new Date() }), listId });
  if (!task.ok) throw new Error('the task did not commit');
  return task.result.consequences.taskId;`, [title]);

describe('sync between two programs through one server', () => {
  let display;
  let server;
  let serverDir;
  let port;
  const programs = [];
  const stops = [];
  let a;
  /** Whether the server holds the task; ids are the app's own ("tk_" and a UUID). */
  const onServer = (id) => {
    assert.match(id, /^[\w.-]+$/);
    return sqlRows(server.db, `SELECT 1 AS n FROM sync_rows WHERE entity = 'task' AND id = '${id}'`).length === 1;
  };
  let b;

  async function openProgram(env = {}) {
    const sandbox = makeSandbox(display.display);
    const s = await startSession(sandbox, env);
    await eventually(() => s.exec('return globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector("#root nav.sidenav") !== null'), 'the booted app', 30000);
    await reloadWithPrefs(s, { dataSources: [{ ...SOURCE, url: server.url }], activeSourceId: SOURCE.id, mode: 'light', language: 'en' }, ON_SERVER, 'the window on the server', 30000);
    const program = { sandbox, s };
    programs.push(program);
    return program;
  }

  before(async () => {
    display = await startDisplay();
    serverDir = join(makeSandbox(display.display).dir, 'server');
    server = await startSyncServer(serverDir);
    port = new URL(server.url).port;
    a = await openProgram();
    b = await openProgram();
    for (const { s } of [a, b]) await eventually(async () => (await syncState(s)) === 'synced' || null, 'the first sync', 30000);
  });
  after(async () => {
    for (const stop of stops) await stop();
    for (const { s, sandbox } of programs) {
      await s.stop();
      for (const { pid } of hostsOn(sandbox.data)) await killTree(pid);
      sandbox.remove();
    }
    await server?.stop();
    await display?.stop();
  });

  it('carries a new list, an edit and a delete from A into B\'s file', async () => {
    const ids = await drive(a.s, `${REGISTER_FAMILIES}
      const list = await app.commands.run('list.create', { name: 'Groceries' });
      if (!list.ok) throw new Error('list.create failed');
      const listId = list.result.consequences.listId;
      const made = [];
      for (const title of ['Milk', 'Bread']) {
        const parse = automation.parseQuickAdd(title, { now: new Date() });
        const task = await app.commands.run('createTaskFromQuickAdd', { parse, listId });
        if (!task.ok) throw new Error('the task did not commit');
        made.push(task.result.consequences.taskId);
      }
      return made;`);
    await eventually(() => (liveTitles(b.sandbox).join() === 'Bread,Milk' ? true : null), 'the new list\'s tasks in B', 40000);
    assert.deepEqual(sqlRows(replicaOf(b.sandbox), "SELECT title FROM lists WHERE title = 'Groceries'"), [{ title: 'Groceries' }]);
    await drive(a.s, `${REGISTER_FAMILIES}
      const [milk, bread] = args;
      const edit = await app.commands.run('field.status', { taskId: milk, status: 'done' });
      const gone = await app.commands.run('task.delete', { taskIds: [bread] });
      if (!edit.ok || !gone.ok) throw new Error('the edit or the delete failed: ' + JSON.stringify([edit, gone]));`, ids);
    await eventually(() => (liveTitles(b.sandbox).join() === 'Milk' ? true : null), 'the delete in B', 40000);
    await eventually(() => (sqlRows(replicaOf(b.sandbox), "SELECT status FROM tasks WHERE title = 'Milk'")[0]?.status === 'done' || null), 'the edit in B', 40000);
  });

  it('shows A offline without its server, and sync failed when the server fails (light, dark, Arabic)', async () => {
    await server.stop();
    await drive(a.s, `${REGISTER_FAMILIES}
      const listId = automation.app.readModel.store.getState().raw.lists.find((l) => l.title === 'Groceries').id;
      const task = await app.commands.run('createTaskFromQuickAdd', { parse: automation.parseQuickAdd('Eggs', { now: new Date() }), listId });
      if (!task.ok) throw new Error('the task did not commit');`);
    await drive(b.s, `${REGISTER_FAMILIES}
      const listId = automation.app.readModel.store.getState().raw.lists.find((l) => l.title === 'Groceries').id;
      const task = await app.commands.run('createTaskFromQuickAdd', { parse: automation.parseQuickAdd('Butter', { now: new Date() }), listId });
      if (!task.ok) throw new Error('the task did not commit');`);
    const offline = await eventually(async () => (await bannerTexts(a.s)).find((t) => t.includes('You’re offline')) ?? null, 'the offline banner in A', 30000);
    assert.match(offline, /Changes are saved on this device/);
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(a.s, prefs, ON_SERVER, 'A after reload', 30000);
      await eventually(async () => ((await bannerTexts(a.s)).length > 0 && (await syncState(a.s)) === 'offline') || null, 'A offline again', 30000);
      await a.s.screenshot(`sync-offline-${tag}.png`);
    }

    const failing = await startFailingServer(Number(port));
    try {
      for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
        await reloadWithPrefs(a.s, prefs, ON_SERVER, 'A after reload', 30000);
        await eventually(async () => (await syncState(a.s)) === 'error' || null, 'A failing', 30000);
        // The user's own try that fails again shows the banner at once, whatever the count.
        await drive(a.s, 'await automation.app.sync.syncNow();');
        await eventually(async () => (await bannerTexts(a.s)).find((t) => t.includes('Home server')) ?? null, 'the sync-failed banner', 20000);
        await a.s.screenshot(`sync-failed-${tag}.png`);
      }
      assert.match((await bannerTexts(a.s)).find((t) => t.includes('Home server')), /لم يستجب/);
    } finally {
      await failing.stop();
    }
    await reloadWithPrefs(a.s, { mode: 'light', language: 'en' }, ON_SERVER, 'A in English', 30000);
  });

  it('converges both files once the server is back', async () => {
    server = await startSyncServer(serverDir, `127.0.0.1:${port}`);
    for (const { s } of [a, b]) await drive(s, 'await automation.app.sync.syncNow();');
    // Whoever pushed last is fetched by the other on its next run.
    await eventually(async () => {
      for (const { s } of [a, b]) await drive(s, 'await automation.app.sync.syncNow();');
      return liveTitles(a.sandbox).join() === 'Butter,Eggs,Milk' && liveTitles(b.sandbox).join() === 'Butter,Eggs,Milk' ? true : null;
    }, 'both files with every task', 40000);
    assert.deepEqual(syncedRows(a.sandbox), syncedRows(b.sandbox));
    for (const { s } of [a, b]) assert.equal(await syncState(s), 'synced');
    assert.equal((await bannerTexts(a.s)).some((t) => t.includes('offline') || t.includes('Home server')), false);
  });

  it('ends conflicting offline edits of one task with the later edit in both files', async () => {
    await server.stop();
    const [{ id }] = sqlRows(replicaOf(a.sandbox), "SELECT id FROM tasks WHERE title = 'Milk'");
    const rename = (s, title) => drive(s, `${REGISTER_FAMILIES}
      if (!app.commands.has('task.edit')) app.commands.register(families.edit);
      const edit = await app.commands.run('task.edit', { taskId: args[0], field: 'title', value: args[1] });
      if (!edit.ok) throw new Error('the rename failed: ' + JSON.stringify(edit));`, [id, title]);
    await rename(a.s, 'Oat milk');
    await rename(b.s, 'Soy milk');
    assert.ok(taskTitle(b.sandbox, id).updated_at > taskTitle(a.sandbox, id).updated_at, 'B edited last');
    server = await startSyncServer(serverDir, `127.0.0.1:${port}`);
    // The later edit reaches the server first: A's older one, pushed after it, must still lose.
    await syncNow(b.s);
    await syncNow(a.s);
    await eventually(async () => {
      for (const { s } of [b, a]) await syncNow(s);
      return [a, b].every(({ sandbox }) => taskTitle(sandbox, id).title === 'Soy milk') || null;
    }, 'the later title in both files', 40000);
    assert.deepEqual(syncedRows(a.sandbox), syncedRows(b.sandbox));
  });

  it('loses and doubles nothing when the server is killed in the middle of a run', async () => {
    await server.stop();
    const made = { a: Array.from({ length: 300 }, (_, n) => `Crate A${n}`), b: Array.from({ length: 300 }, (_, n) => `Crate B${n}`) };
    await addTasks(a.s, made.a);
    await addTasks(b.s, made.b);
    server = await startSyncServer(serverDir, `127.0.0.1:${port}`);
    const logged = () => Number(sqlRows(server.db, 'SELECT COUNT(*) AS n FROM sync_log')[0].n);
    const before = logged();
    const running = Promise.allSettled([syncNow(a.s), syncNow(b.s)]);
    await eventually(() => logged() > before || null, 'the first pushed changes on the server', 30000);
    await server.kill();
    await running;
    server = await startSyncServer(serverDir, `127.0.0.1:${port}`);
    const crates = (sandbox) => sqlRows(replicaOf(sandbox), "SELECT title FROM tasks WHERE title LIKE 'Crate %' AND deleted_at IS NULL ORDER BY title").map((r) => r.title);
    const expected = [...made.a, ...made.b].sort();
    await eventually(async () => {
      for (const { s } of [a, b]) await syncNow(s);
      return [a, b].every(({ sandbox }) => crates(sandbox).join() === expected.join()) || null;
    }, 'every crate once in both files', 60000);
    assert.deepEqual(syncedRows(a.sandbox), syncedRows(b.sandbox));
    const onServer = sqlRows(server.db, "SELECT COUNT(*) AS n FROM sync_rows WHERE entity = 'task'")[0].n;
    assert.equal(Number(onServer), syncedRows(a.sandbox).tasks.length);
    for (const { s } of [a, b]) assert.equal(await syncState(s), 'synced');
  });

  it('keeps the chip on pending while a short sync runs, then shows synced', async () => {
    await syncNow(a.s);
    await eventually(async () => (await syncState(a.s)) === 'synced' || null, 'A synced', 30000);
    // Every state the chip draws, recorded in the page as it happens.
    await a.s.exec(`const chip = document.getElementById('anchor-sync');
      globalThis.__chipSeen = [];
      const note = () => globalThis.__chipSeen.push(chip.className.match(/sync-pill--(\\w+)/)[1]);
      new MutationObserver(note).observe(chip, { attributes: true, attributeFilter: ['class'] });`);
    const id = await addTaskTo(a.s, 'Chip task');
    await eventually(() => onServer(id) || null, 'the task on the server', 30000);
    await eventually(async () => (await chipState(a.s)) === 'synced' || null, 'the chip back on synced', 30000);
    const seen = await a.s.exec('return globalThis.__chipSeen;');
    assert.ok(seen.includes('pending'), JSON.stringify(seen));
    assert.equal(seen.at(-1), 'synced');
  });

  it('syncs from the popover\'s Sync now; a switch cancelled there returns to it (light, dark, Arabic)', async () => {
    const id = await failThenHeal(a, 'Popover task');
    await a.s.click('#anchor-sync');
    await eventually(() => a.s.exec(POPOVER_OPEN), 'the sync popover', 20000);
    assert.match(await a.s.exec(`return document.querySelector('${POPOVER}').closest('[role="dialog"]').getAttribute('aria-label');`), /^Data and sync$/);
    assert.match(await a.s.exec(`return document.querySelector('${POPOVER}').textContent;`), /Sync failed.*Server “Home server” didn’t respond/);
    await a.s.click(`${POPOVER} [data-act="syncNow"]`);
    await eventually(() => onServer(id) || null, 'the task on the server after Sync now', 30000);
    await eventually(async () => (await syncState(a.s)) === 'synced' || null, 'A synced', 30000);
    await eventually(() => a.s.exec(SYNCED_TOAST), 'the manual run\'s "Synced" toast', 20000);
    for (const [prefs, tag] of [[{ mode: 'light', language: 'en' }, 'light'], [{ mode: 'dark', language: 'en' }, 'dark'], [{ mode: 'light', language: 'ar' }, 'ar']]) {
      await reloadWithPrefs(a.s, prefs, ON_SERVER, 'A after reload', 30000);
      await eventually(async () => (await syncState(a.s)) === 'synced' || null, 'A synced', 30000);
      await a.s.click('#anchor-sync');
      await eventually(() => a.s.exec(POPOVER_OPEN), 'the sync popover', 20000);
      await a.s.screenshot(`sync-popover-${tag}.png`);
      await a.s.click(`${POPOVER} [data-act="syncSource"][data-arg="local"]`);
      await eventually(() => a.s.exec('return document.querySelector(\'[data-act="srcSwitch"]\') !== null;'), 'the switch dialog', 20000);
      await a.s.screenshot(`sync-switch-${tag}.png`);
      await a.s.click('.dialog__footer [data-act="closeOverlay"]');
      await eventually(() => a.s.exec(POPOVER_OPEN), 'the popover again after cancel', 20000);
      assert.equal(await drive(a.s, 'return automation.app.source.id;'), SOURCE.id);
      await a.s.exec('document.activeElement?.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));');
      await eventually(() => a.s.exec(`return document.querySelector('${POPOVER}') === null;`), 'the popover closed', 20000);
    }
    await reloadWithPrefs(a.s, { mode: 'light', language: 'en' }, ON_SERVER, 'A in English', 30000);
  });

  it('offers the status item\'s Sync now by the sync state, and it syncs', async () => {
    const bus = await startSessionBus(makeSandbox(display.display).dir);
    const watcher = await startWatcher(bus.address);
    stops.push(async () => {
      watcher.stop();
      await bus.stop();
    });
    const t = await openProgram({ DBUS_SESSION_BUS_ADDRESS: bus.address });
    await eventually(async () => (await syncState(t.s)) === 'synced' || null, 'the first sync', 30000);
    const item = await watcher.item();
    const syncEntry = async () => (await item.layout()).find((e) => e.visible && e.label === 'Sync now') ?? null;
    await eventually(async () => (await syncEntry())?.enabled === true || null, 'an enabled Sync now while synced', 30000);
    await server.stop();
    await addTaskTo(t.s, 'Offline task');
    await eventually(async () => (await syncState(t.s)) === 'offline' || null, 'offline', 30000);
    await eventually(async () => (await syncEntry())?.enabled === false || null, 'Sync now disabled while offline', 30000);
    server = await startSyncServer(serverDir, `127.0.0.1:${port}`);
    const id = await failThenHeal(t, 'Tray task');
    await eventually(async () => (await syncEntry())?.enabled === true || null, 'Sync now enabled after the failure', 30000);
    await item.click((await syncEntry()).id);
    await eventually(() => onServer(id) || null, 'the task on the server after the status item\'s Sync now', 30000);
    await eventually(async () => (await syncState(t.s)) === 'synced' || null, 'synced', 30000);
    await eventually(() => t.s.exec(SYNCED_TOAST), 'the manual run\'s "Synced" toast', 20000);
  });

  it('catches a fresh program up on 100,000 changes and shows its first-sync progress', async () => {
    const total = 100_000;
    const listId = sqlRows(replicaOf(a.sandbox), "SELECT id FROM lists WHERE title = 'Groceries'")[0].id;
    const at = new Date().toISOString();
    // Seeded as another device would push them, in the largest batches a push takes.
    for (let from = 0; from < total; from += 5000) {
      const changes = Array.from({ length: 5000 }, (_, k) => {
        const id = `seed-${String(from + k).padStart(6, '0')}`;
        const data = { id, list_id: listId, title: `Seed ${id}`, status: 'todo', order: from + k, created_at: at, updated_at: at };
        return { entity: 'task', id, op: 'put', data, updatedAt: at, origin: 'seed-device' };
      });
      const answer = await fetch(`${server.url}/api/sync/push?proto=2`, {
        method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ changes }),
      });
      assert.equal(answer.status, 200, await answer.text());
    }
    const c = await openProgram();
    const progress = await eventually(async () => {
      const seen = await drive(c.s, 'return { firstSync: automation.app.ui.get().firstSync, ...automation.app.sync.status() };');
      return seen.firstSync === true && seen.done > 0 && seen.total >= total ? seen : null;
    }, 'first-sync progress in C', 60000);
    assert.ok(progress.done <= progress.total, JSON.stringify(progress));
    await c.s.screenshot('sync-first-sync.png');
    await eventually(async () => (await syncState(c.s)) === 'synced' || null, 'C caught up', 300000);
    const seeded = sqlRows(replicaOf(c.sandbox), "SELECT COUNT(*) AS n, COUNT(DISTINCT id) AS ids FROM tasks WHERE id LIKE 'seed-%'")[0];
    assert.deepEqual([Number(seeded.n), Number(seeded.ids)], [total, total]);
    assert.equal(await drive(c.s, 'return automation.app.ui.get().firstSync;'), false);
  });
  /** Breaks the server with 500s until `heal`: a failed sync whose retry waits, so the next run is the person's. */
  async function failThenHeal(program, title) {
    await server.stop();
    const failing = await startFailingServer(Number(port));
    const id = await addTaskTo(program.s, title);
    await eventually(async () => (await syncState(program.s)) === 'error' || null, 'a failed sync', 30000);
    await failing.stop();
    server = await startSyncServer(serverDir, `127.0.0.1:${port}`);
    return id;
  }
});
