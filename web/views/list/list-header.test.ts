import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { listHeadOf } from '../models/list-head';
import { listHeaderModel } from './list-header';

const NOW = '2026-03-10T15:00:00.000Z';
const byTitle = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const locked = { hasPin: true, unlocked: false };

// List a: r, p (c1 with g below, c2 done), q done, d done with e open below; b shared to view, red; z locked; gone deleted.
const model = buildWorkspaceModel(makeRaw({
  lists: [
    makeList({ id: 'a', title: 'Home', color: 'not-a-slot' }), makeList({ id: 'b', title: 'Shared', color: 'red' }),
    makeList({ id: 'z', title: 'Secret', color: 'blue' }), makeList({ id: 'gone', deletedAt: NOW }),
  ],
  locks: [lock('list', 'z')],
  shares: [{ entity: 'list', entityId: 'b', role: 'viewer', status: 'active' }],
  tasks: [
    makeTask({ id: 'r', listId: 'a' }),
    makeTask({ id: 'p', listId: 'a' }),
    makeTask({ id: 'c1', listId: 'a', parentId: 'p', order: 0 }),
    makeTask({ id: 'g', listId: 'a', parentId: 'c1' }),
    makeTask({ id: 'c2', listId: 'a', parentId: 'p', order: 1, status: 'done' }),
    makeTask({ id: 'q', listId: 'a', status: 'done' }),
    makeTask({ id: 'd', listId: 'a', status: 'done' }),
    makeTask({ id: 'e', listId: 'a', parentId: 'd' }),
  ],
  memberships: [
    { taskId: 'r', listId: 'a', order: 0 }, { taskId: 'p', listId: 'a', order: 1 },
    { taskId: 'q', listId: 'a', order: 2 }, { taskId: 'd', listId: 'a', order: 3 },
  ],
}), locked);

describe('listHeadOf', () => {
  it.each([
    ['no such list', 'nope', { kind: 'missing', listId: 'nope' }],
    ['a deleted list', 'gone', { kind: 'missing', listId: 'gone' }],
    ['a list the lock hides', 'z', { kind: 'locked', listId: 'z', title: 'Secret', slot: 'blue', role: 'owner' }],
    ['a list shared to view', 'b', { kind: 'list', listId: 'b', title: 'Shared', slot: 'red', role: 'viewer' }],
    ['a stored colour outside the slots', 'a', { kind: 'list', listId: 'a', title: 'Home', slot: null, role: 'owner' }],
  ])('%s', (_label, listId, head) => {
    expect(listHeadOf(model, listId)).toEqual(head);
  });
});

describe('listHeaderModel', () => {
  const header = (over: { lingering?: Set<string>; collapsed?: Set<string> } = {}) =>
    listHeaderModel({ model, now: NOW, listId: 'a', scope: null, compareTitles: byTitle, ...over });
  const rowsOf = (h: ReturnType<typeof header>) => (h.kind === 'list' ? h.rows.map((r) => `${r.task.id}:${r.depth}`) : h.kind);

  it.each([
    // Done rows stay only with an open task below them (d over e) or while they linger (q).
    ['the open outline', {}, ['r:0', 'p:0', 'c1:1', 'g:2', 'd:0', 'e:1']],
    ['a task completed a moment ago lingers in place', { lingering: new Set(['q']) }, ['r:0', 'p:0', 'c1:1', 'g:2', 'q:0', 'd:0', 'e:1']],
    ['a collapsed done parent keeps its open subtask hidden', { collapsed: new Set(['d', 'c1']) }, ['r:0', 'p:0', 'c1:1', 'd:0']],
  ])('%s', (_label, over, rows) => {
    expect(rowsOf(header(over))).toEqual(rows);
  });

  // The list's open facts count open leaves, as its page does: r, g and e.
  it('counts the open tasks and names the first row', () => {
    expect(header()).toMatchObject({ kind: 'list', title: 'Home', openCount: 3, firstOpenId: 'r' });
  });

  it.each(['z', 'gone'])('gives %s no rows', (listId) => {
    const h = listHeaderModel({ model, now: NOW, listId, scope: null, compareTitles: byTitle });
    expect('rows' in h).toBe(false);
  });
});
