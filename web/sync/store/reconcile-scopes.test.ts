import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { reconcileScopes, reconcileStatements } from './reconcile-scopes';
import { capturingStore, NOW, outbox, outboxLines, share, type SyncStore } from './testing/sync-store';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const event = (id: string, taskId: string | null, entityType = 'task', entityId = taskId ?? '') =>
  ({ kind: 'event.append', row: { id, at: NOW, entityType, entityId, taskId, kind: 'edit' } }) as const;

/** A shared list "ls" (share S) with task t1 and everything that hangs on it, and t2 beside it; a personal list "lp". */
async function sharedListStore(role = 'owner'): Promise<SyncStore> {
  const store = await capturingStore(harness);
  await store.write(
    { kind: 'list.insert', row: { id: 'ls', title: 'Shared' } },
    { kind: 'list.insert', row: { id: 'lp', title: 'Personal' } },
    { kind: 'task.insert', row: { id: 't1', listId: 'ls', title: 'One' } },
    { kind: 'task.insert', row: { id: 't2', listId: 'ls', title: 'Two' } },
    { kind: 'tag.insert', row: { id: 'g1', name: 'g', color: null } },
    { kind: 'taskTag.add', taskId: 't1', tagId: 'g1' },
    { kind: 'comment.insert', row: { id: 'c1', taskId: 't1', body: 'hi' } },
    { kind: 'attachment.insert', row: { id: 'a1', taskId: 't1', name: 'a.txt' } },
    { kind: 'timeEntry.insert', row: { id: 'e1', taskId: 't1', kind: 'session', seconds: 60, startedAt: NOW, deviceId: 'd' } },
    { kind: 'dependency.link', row: { id: 'd1', predecessorId: 't2', successorId: 't1' } },
    event('ev1', 't1'),
    event('ev2', null, 'list', 'ls'),
  );
  await store.write({ kind: 'task.update', id: 't1', patch: { title: 'One again' } });
  await share(store.db, 'list', 'ls', 'S', role);
  return store;
}

const shareOf = async (store: SyncStore, entity: string, id: string) =>
  (await store.db.select('SELECT share_id FROM row_shares WHERE entity = $1 AND id = $2', [entity, id]))[0]?.share_id ?? null;

describe('reconcileScopes', () => {
  it('routes a comment captured as personal to the share of its task', async () => {
    const store = await sharedListStore();
    await reconcileScopes(store.db);
    await store.write({ kind: 'comment.insert', row: { id: 'c2', taskId: 't2', body: 'later' } });
    expect((await outboxLines(store.db)).filter((l) => l.startsWith('comment c2'))).toEqual(['comment c2 put -']);
    await reconcileScopes(store.db);
    expect((await outboxLines(store.db)).filter((l) => l.startsWith('comment c2'))).toEqual(['comment c2 put S']);
    expect(await shareOf(store, 'comment', 'c2')).toBe('S');
  });

  // The share would refuse a viewer's activity; the rows themselves still join.
  it.each([
    ['an owner: the share', 'owner', 'S'],
    ['a viewer: the personal channel', 'viewer', null],
  ])('sends the events of shared tasks and lists, for %s', async (_label, role, expected) => {
    const store = await sharedListStore(role);
    await reconcileScopes(store.db);
    expect([await shareOf(store, 'event', 'ev1'), await shareOf(store, 'event', 'ev2')]).toEqual([expected, expected]);
    expect(await shareOf(store, 'comment', 'c1')).toBe('S');
  });

  it('sends a task moved out of a shared list, with all it drags, to the personal channel', async () => {
    const store = await sharedListStore();
    await reconcileScopes(store.db);
    const version = (await store.db.select("SELECT id FROM task_versions WHERE task_id = 't1'"))[0]?.id as string;
    expect(await shareOf(store, 'task_version', version)).toBe('S');
    await store.db.execute('DELETE FROM sync_outbox WHERE share_id IS NULL');
    await store.write({ kind: 'task.setHome', id: 't1', listId: 'lp' }, { kind: 'task.setLists', taskId: 't1', listIds: ['lp'] });
    await reconcileScopes(store.db);

    const rows = await outbox(store.db);
    const personalPuts = new Set(rows.filter((r) => r.share_id === null && r.op === 'put').map((r) => `${r.entity} ${r.id}`));
    for (const row of ['task t1', 'comment c1', 'attachment a1', 'time_entry e1', 'event ev1', `task_version ${version}`, 'task_dependency d1', 'task_tag t1:g1', 'task_list t1:lp']) {
      expect(personalPuts, row).toContain(row);
    }
    // Nothing of t1 stays queued for the share but the removal of its membership there.
    const sharedOfT1 = rows.filter((r) => r.share_id === 'S' && ['t1', 'c1', 'a1', 'e1', 'ev1', version, 'd1'].includes(r.id));
    expect(sharedOfT1).toEqual([]);
    expect(rows.filter((r) => r.id === 't1:ls').map((r) => `${r.op} ${r.share_id}`).at(-1)).toBe('delete S');
    for (const [entity, id] of [['task', 't1'], ['comment', 'c1'], ['attachment', 'a1'], ['time_entry', 'e1'], ['event', 'ev1'], ['task_dependency', 'd1']]) {
      expect(await shareOf(store, entity as string, id as string), `${entity} ${id}`).toBeNull();
    }
    expect(await shareOf(store, 'task', 't2')).toBe('S');
  });

  it('joins the lists of a shared project and their tasks', async () => {
    const store = await capturingStore(harness);
    await store.write(
      { kind: 'project.insert', row: { id: 'p1', name: 'P' } },
      { kind: 'list.insert', row: { id: 'l1', title: 'L' } },
      { kind: 'listProject.add', listId: 'l1', projectId: 'p1' },
      { kind: 'task.insert', row: { id: 't1', listId: 'l1', title: 'T' } },
    );
    await share(store.db, 'project', 'p1', 'P');
    await reconcileScopes(store.db);
    const shared = await store.db.select('SELECT entity, id FROM row_shares WHERE share_id = $1 ORDER BY entity, id', ['P']);
    expect(shared.map((r) => `${r.entity} ${r.id}`)).toEqual(['list l1', 'list_project l1:p1', 'project p1', 'task t1', 'task_list t1:l1']);
  });

  // Reconcile runs before every sync run: pairing every shared task with every
  // other one before looking at a dependency took seconds at a few thousand.
  it('reads dependencies first when it joins them to their share', async () => {
    const store = await sharedListStore();
    const join = reconcileStatements().find((s) => s.sql.startsWith('INSERT OR IGNORE INTO row_shares') && s.sql.includes("SELECT 'task_dependency'"));
    const select = join?.sql.slice(join.sql.indexOf('SELECT')) ?? '';
    const plan = await store.db.select(`EXPLAIN QUERY PLAN ${select}`);
    expect(String(plan[0]?.detail)).toMatch(/^SCAN d\b/);
  });
});
