// A member's shared project ends while an edit waits: the copy is the
// member's own, whole, and queued for the personal channel.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createRandomIds } from '../../core/ids';
import { dependencyIdOf } from '../../core/tag-names';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createScopeSync } from '../run/scope-sync';
import { reconcileScopes } from '../store/reconcile-scopes';
import { capturingStore, NOW, ORIGIN, outboxLines, share, type SyncStore } from '../store/testing/sync-store';
import { createSharePublisher } from './share-publisher';
import type { ShareEndedRecord } from './share-publisher-types';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const offline = () => Promise.reject(new Error('this store has no server'));

function publisherOf(store: SyncStore, ended: ShareEndedRecord[]) {
  let n = 0;
  return createSharePublisher({
    executor: store.db,
    channels: { origin: ORIGIN, share: (id) => createScopeSync(store.db, { origin: ORIGIN, now: () => NOW, scope: id, log: () => {} }) },
    remote: { listShares: async () => [], channel: () => ({ push: offline, pull: offline, deletions: offline }), endedReason: async () => null },
    ids: createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`),
    copyName: (title) => `${title} (no longer shared)`,
    now: () => NOW,
    onShareEnded: (record) => void ended.push(record),
    broadcast: () => {},
  });
}

const select = async (store: SyncStore, sql: string) => store.db.select(sql);

describe('a shared project that ended under a member', () => {
  it('is copied whole with its links when an edit waits, and the shared rows go', async () => {
    const store = await capturingStore(harness);
    await store.write(
      { kind: 'project.insert', row: { id: 'p1', name: 'Move' } },
      { kind: 'list.insert', row: { id: 'la', title: 'Boxes' } },
      { kind: 'list.insert', row: { id: 'lb', title: 'Calls' } },
      { kind: 'listProject.add', listId: 'la', projectId: 'p1' },
      { kind: 'listProject.add', listId: 'lb', projectId: 'p1' },
      { kind: 'task.insert', row: { id: 'ta', listId: 'la', title: 'Pack' } },
      { kind: 'task.insert', row: { id: 'tb', listId: 'lb', title: 'Call movers' } },
      { kind: 'task.setLists', taskId: 'ta', listIds: ['la', 'lb'] },
      { kind: 'dependency.link', row: { id: 'd1', predecessorId: 'ta', successorId: 'tb' } },
      { kind: 'comment.insert', row: { id: 'c1', taskId: 'tb', body: 'after 9' } },
      { kind: 'attachment.insert', row: { id: 'a1', taskId: 'ta', name: 'list.pdf', localPath: '/home/u/list.pdf' } },
    );
    await share(store.db, 'project', 'p1', 'S', 'editor');
    await reconcileScopes(store.db);
    const ended: ShareEndedRecord[] = [];

    const record = await publisherOf(store, ended).shareEnded('S');

    expect(record).toMatchObject({ shareId: 'S', entity: 'project', entityId: 'p1', madeCopy: true, copyName: 'S (no longer shared)' });
    expect(ended).toEqual([record]);
    const [project] = await select(store, 'SELECT id, name, row_origin FROM projects');
    expect(project).toEqual({ id: record.copyEntityId, name: 'S (no longer shared)', row_origin: null });
    const lists = await select(store, 'SELECT l.id, l.title FROM lists l JOIN list_projects lp ON lp.list_id = l.id ORDER BY l.title');
    expect(lists.map((l) => l.title)).toEqual(['Boxes', 'Calls']);
    const tasks = await select(store, 'SELECT id, title, list_id FROM tasks ORDER BY title');
    const [movers, pack] = tasks;
    expect(tasks.map((t) => [t.title, t.list_id])).toEqual([['Call movers', lists[1]?.id], ['Pack', lists[0]?.id]]);
    expect(await select(store, 'SELECT task_id, list_id FROM task_lists ORDER BY task_id, list_id')).toEqual(
      [
        { task_id: movers?.id, list_id: lists[1]?.id },
        { task_id: pack?.id, list_id: lists[0]?.id },
        { task_id: pack?.id, list_id: lists[1]?.id },
      ].sort((a, b) => `${a.task_id}${a.list_id}`.localeCompare(`${b.task_id}${b.list_id}`)),
    );
    expect(await select(store, 'SELECT id, predecessor_id, successor_id FROM task_dependencies')).toEqual([
      { id: dependencyIdOf(String(pack?.id), String(movers?.id)), predecessor_id: pack?.id, successor_id: movers?.id },
    ]);
    expect(await select(store, 'SELECT a.task_id, a.path, f.local_path FROM attachments a JOIN attachment_files f ON f.attachment_id = a.id')).toEqual([
      { task_id: pack?.id, path: '', local_path: '/home/u/list.pdf' },
    ]);
    expect(await select(store, 'SELECT task_id, body FROM comments')).toEqual([{ task_id: movers?.id, body: 'after 9' }]);
    // Every line left is a personal put of the copy; nothing of the share stays.
    const lines = await outboxLines(store.db);
    expect(lines.filter((l) => !l.endsWith(' put -'))).toEqual([]);
    expect(lines).toContain(`project ${String(record.copyEntityId)} put -`);
    expect(await select(store, "SELECT COUNT(*) AS n FROM row_shares WHERE share_id = 'S'")).toEqual([{ n: 0 }]);
    expect(await select(store, "SELECT status FROM shares WHERE id = 'S'")).toEqual([{ status: 'ended' }]);
  });

  it('fails on a share it never cached, and keeps it ended', async () => {
    const store = await capturingStore(harness);
    const publisher = publisherOf(store, []);
    await expect(publisher.shareEnded('gone')).rejects.toThrow('shareEnded: no cached share gone');
    await expect(publisher.pushPending('gone')).rejects.toMatchObject({ kind: 'network' });
  });
});
