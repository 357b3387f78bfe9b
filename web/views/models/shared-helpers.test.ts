import { describe, expect, it, vi } from 'vitest';
import { lock, makeList, makeProject, makeRaw, makeTask, share } from '../../commands/read-model/test-records';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { z } from 'zod';
import { createDeviceStorage } from '../../store/device-storage';
import { formatRoute } from '../../app/routing/route-path';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { launchRoute, storableRoute } from './launch-route';
import { localEditJournal } from './local-edits';
import { markSubNoticeSeen, subNoticeSeen } from './sub-notice';
import { taskDetailModel } from './subtasks-card';

const NOW = '2026-03-10T09:00:00.000Z';

// p1 holds l1 and l2 (locked while the session is locked); l3 is shared view-only.
const raw = makeRaw({
  projects: [makeProject({ id: 'p1', order: 0 })],
  lists: [makeList({ id: 'l1', order: 0 }), makeList({ id: 'l2', order: 1 }), makeList({ id: 'l3', order: 2 })],
  listProjects: [{ listId: 'l1', projectId: 'p1' }, { listId: 'l2', projectId: 'p1' }],
  tasks: [
    makeTask({ id: 't', title: 'Parent', listId: 'l1', order: 0, autoComplete: true }),
    makeTask({ id: 'b', title: 'B', listId: 'l1', parentId: 't', order: 2 }),
    makeTask({ id: 'a', title: 'A', listId: 'l1', parentId: 't', order: 1, status: 'done' }),
    makeTask({ id: 'a1', title: 'A1', listId: 'l1', parentId: 'a', order: 0, status: 'done' }),
    makeTask({ id: 'v', title: 'Viewer', listId: 'l3', order: 0, status: 'in_progress' }),
  ],
  memberships: [{ taskId: 't', listId: 'l1', order: 0 }, { taskId: 'v', listId: 'l3', order: 0 }],
  locks: [lock('list', 'l2')],
  shares: [share('list', 'l3', 'viewer')],
});
const model = buildWorkspaceModel(raw, { hasPin: true, unlocked: false });

const entry = (over: Record<string, unknown>) => ({
  id: 'j1', sourceId: 'local', entity: 'task', entityId: 't', field: 'title', value: 'x', attemptedAt: '2026-03-10T09:00:00Z', ...over,
});

describe('local edit journal', () => {
  it('keeps the latest attempt per field, sorts by time, filters by source and logs unreadable lines', async () => {
    const log = vi.fn();
    const lines = [
      entry({ id: 'j1', value: 'first' }),
      entry({ id: 'j2', value: 'second' }),
      entry({ id: 'j3', field: 'notes', attemptedAt: '2026-03-10T08:00:00Z' }),
      entry({ id: 'j4', value: 'older', attemptedAt: '2026-03-10T07:00:00Z' }),
      entry({ id: 'j5', sourceId: 'online' }),
      entry({ id: 'bad', entityId: 'a/b' }),
      'not an object',
    ];
    const journal = localEditJournal({ storage: { list: async () => lines }, log });
    expect((await journal.entries()).map((e) => e.id)).toEqual(['j3', 'j2', 'j5']);
    expect(await journal.count('local')).toBe(2);
    expect(await journal.count('nobody')).toBe(0);
    expect(log).toHaveBeenCalledWith('[journal] unreadable entry', 'bad', 1);
  });
});

describe('launch route memory', () => {
  it.each([
    ['workspace with the panel open', { view: 'workspace', list: 'l1', scope: 'p1', panel: { taskId: 't' } }, '/workspace/lists/l1?project=p1'],
    ['upcoming', { view: 'upcoming' }, '/upcoming'],
    ['task window route', { view: 'task', taskId: 't' }, null],
    ['not found', { view: 'notFound', path: '/x' }, null],
  ] as const)('stores %s', (_name, route, stored) => {
    expect(storableRoute(route)).toBe(stored);
  });

  it.each([
    ['nothing stored', null, [], null],
    ['a visible list', '/workspace/lists/l1?project=p1', [], '/workspace/lists/l1?project=p1'],
    ['a hidden list falls back to all, scope kept', '/workspace/lists/l2?project=p1', [], '/workspace/all?project=p1'],
    ['a deleted scope is dropped', '/upcoming?project=gone', [], '/upcoming'],
    ['a known smart list', '/workspace/smart/s1', ['s1'], '/workspace/smart/s1'],
    ['an unknown smart list', '/workspace/smart/s2', ['s1'], '/workspace/all'],
    ['a task route', '/task/t', [], null],
  ] as const)('launches %s', (_name, stored, smartIds, expected) => {
    const { launch } = launchRoute({ stored, model, smartIds });
    expect(launch === null ? null : formatRoute(launch)).toBe(expected);
  });
});

describe('subtasks card', () => {
  it('lists visible children by order with leaf progress and home-list fallback', () => {
    const card = taskDetailModel({ model, now: NOW }).card('t');
    expect(card).toMatchObject({ taskId: 't', title: 'Parent', status: 'todo', autoComplete: true, progress: { done: 1, total: 2 }, readonly: false, listId: 'l1' });
    expect(card?.children.map((c) => [c.id, c.status, c.repeat, c.missed, c.timer, c.ownListCount])).toEqual([
      ['a', 'done', null, 0, null, 0], ['b', 'todo', null, 0, null, 0],
    ]);
    expect(card?.children[0]?.firstList.id).toBe('l1');
  });

  it('marks a viewer task read-only, and is null for a task not shown', () => {
    const cards = taskDetailModel({ model, now: NOW });
    expect(cards.card('v')).toMatchObject({ status: 'wip', readonly: true, progress: null, children: [] });
    expect(cards.card('missing')).toBeNull();
    expect(cards.card('t')).toBe(cards.card('t'));
  });
});

describe('sub-task notice flags', () => {
  it('remembers a task once per source', () => {
    const storage = createDeviceStorage(memoryWebStorage, () => {});
    expect(subNoticeSeen(storage, 'local', 't')).toBe(false);
    markSubNoticeSeen(storage, 'local', 't');
    markSubNoticeSeen(storage, 'local', 't');
    expect(subNoticeSeen(storage, 'local', 't')).toBe(true);
    expect(subNoticeSeen(storage, 'online', 't')).toBe(false);
    expect(storage.read('nivora.subNotice.local', z.unknown(), null)).toEqual(['t']);
  });
});
