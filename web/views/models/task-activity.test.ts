import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { ActivityEvent, Attachment, Comment } from '../../core/records/records';
import { changeItemOf, taskActivityCards } from './task-activity';

const STAMP = '2026-03-01T00:00:00.000Z';

function makeEvent(over: Partial<ActivityEvent> & { id: string; kind: string }): ActivityEvent {
  return {
    at: STAMP, entityType: 'task', entityId: 't', taskId: 't', payload: { taskTitle: 'T' },
    actorId: null, actorName: null, actorGender: null, ...over,
  } as ActivityEvent;
}

function makeComment(over: Partial<Comment> & { id: string }): Comment {
  return {
    taskId: 't', body: over.id, authorId: 'me', authorName: 'Me', editedAt: null, extra: null,
    createdAt: STAMP, updatedAt: STAMP, deletedAt: null, ...over,
  } as Comment;
}

const listName = (id: string) => ({ a: 'Alpha', b: 'Beta' } as Record<string, string>)[id] ?? null;

describe('changeItemOf', () => {
  // Each sentence turns into an item type; missing values fall back to "updated".
  it.each([
    ['an idle pause', { kind: 'timerPaused', payload: { reason: 'idle' } }, 'timerPauseIdle', null],
    ['a stop of 20 seconds as one minute', { kind: 'timerStopped', payload: { durationSeconds: 20 } }, 'tracked', 1],
    ['a stop of no time', { kind: 'timerStopped', payload: { durationSeconds: 0 } }, 'updated', null],
    ['a status change', { kind: 'statusChanged', payload: { from: 'open', status: 'done' } }, 'status', 'done'],
    ['a move between two visible lists', { kind: 'listMembershipChanged', payload: { added: ['b'], removed: ['a'] } }, 'moved', 'Beta'],
    ['a move out of a hidden list', { kind: 'listMembershipChanged', payload: { added: ['b'], removed: ['x'] } }, 'updated', null],
    ['a roll to the next date', { kind: 'recurrenceRolled', payload: { from: '2026-03-01', to: '2026-03-08T09:00' } }, 'rolled', '2026-03-08'],
    ['a title edit', { kind: 'edited', payload: { field: 'title', from: 'a', to: 'b' } }, 'updated', null],
    ['a move to the top level', { kind: 'moved', payload: { from: 'p', to: null } }, 'unnested', null],
  ])('%s', (_label, over, type, to) => {
    const item = changeItemOf(makeEvent({ id: 'e', ...over }), 'me', listName);
    expect(item?.event.type).toBe(type);
    expect(item?.event.to).toBe(to);
  });

  it('drops a kind without a sentence and names the viewer as me', () => {
    expect(changeItemOf(makeEvent({ id: 'e', kind: 'mystery' }), 'me', listName)).toBeNull();
    const own = changeItemOf(makeEvent({ id: 'e', kind: 'taskCreated', actorId: 'me' }), 'me', listName);
    expect(own).toMatchObject({ icon: 'act.add', event: { type: 'created', who: { id: 'me' } } });
    const other = changeItemOf(makeEvent({ id: 'e', kind: 'taskCreated', actorId: 'u2', actorName: 'Sam' }), 'me', listName);
    expect(other?.event.who).toEqual({ id: 'u2', name: 'Sam', gender: null });
  });
});

describe('taskActivityCards', () => {
  const model = buildWorkspaceModel(
    makeRaw({ lists: [makeList({ id: 'a' }), makeList({ id: 'x' })], locks: [lock('list', 'x')], tasks: [makeTask({ id: 't', listId: 'a' })] }),
    { hasPin: true, unlocked: false },
  );
  const data = {
    comments: [
      makeComment({ id: 'c2', createdAt: '2026-03-03T00:00:00.000Z' }),
      makeComment({ id: 'c1', createdAt: '2026-03-02T00:00:00.000Z', authorId: 'u2' }),
      makeComment({ id: 'gone', deletedAt: STAMP }),
    ],
    events: [
      makeEvent({ id: 'old', kind: 'taskCreated', at: '2026-03-01T00:00:00.000Z' }),
      makeEvent({ id: 'new', kind: 'done', at: '2026-03-05T00:00:00.000Z' }),
      makeEvent({ id: 'cmt', kind: 'commentAdded', at: '2026-03-06T00:00:00.000Z' }),
    ],
    attachments: [{ id: 'f', taskId: 't', name: 'a.pdf', sizeBytes: 3, localPath: '/tmp/a', deletedAt: null } as Attachment],
  };
  const viewer = { userId: 'me', holdsNullAuthor: false };

  it.each([
    ['comments', ['c1', 'c2']],
    ['changes', ['new', 'old']],
    ['all', ['new', 'c1', 'c2', 'old']],
  ])('streams %s in order', (filter, ids) => {
    const card = taskActivityCards({ model }).card('t', data, { filter, viewer, filesHere: true });
    expect(card.stream.map((i) => i.id)).toEqual(ids);
    expect(card.total).toBe(4);
  });

  it('lets the viewer edit only their own comments and opens files kept here', () => {
    const card = taskActivityCards({ model }).card('t', data, { filter: 'comments', viewer, filesHere: true });
    expect(card.stream.map((i) => (i.kind === 'comment' ? i.own : null))).toEqual([false, true]);
    expect(card.files).toEqual([{ id: 'f', name: 'a.pdf', sizeBytes: 3, missing: false, canOpen: true }]);
    const elsewhere = taskActivityCards({ model }).card('t', data, { filter: 'all', viewer, filesHere: false });
    expect(elsewhere.files[0]).toMatchObject({ missing: true, canOpen: false });
  });
});
