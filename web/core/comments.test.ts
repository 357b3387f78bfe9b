import { describe, expect, it } from 'vitest';
import { canEditComment, liveComments, planAddComment, planDeleteComment, planEditComment, type CommentRow, type Viewer } from './comments';
import type { IdGenerator } from './ids';
import { textMeter } from './text-limits';

const NOW = '2025-03-10T09:00:00.000Z';
const EARLIER = '2025-03-01T09:00:00.000Z';

function counterIds(): IdGenerator {
  let n = 0;
  return { next: (prefix) => `${prefix}_${(n += 1)}` };
}

function makeComment(over: Partial<CommentRow> = {}): CommentRow {
  return { id: 'cmt_a', taskId: 'task_1', body: 'Looks good', authorId: 'u1', createdAt: EARLIER, updatedAt: EARLIER, deletedAt: null, ...over };
}

const author: Viewer = { userId: 'u1', holdsNullAuthor: false };
const other: Viewer = { userId: 'u2', holdsNullAuthor: false };
const owner: Viewer = { userId: null, holdsNullAuthor: true };
const ctx = (viewer: Viewer) => ({ viewer, taskTitle: 'Ship it', actor: { id: 'u1', name: 'Sam' } });

describe('text limits', () => {
  // The limit is inclusive; a stored text over it may shrink but not grow.
  it.each([
    ['at the limit', 10_000, null, 'near'],
    ['one over', 10_001, null, 'over'],
    ['near from the ceiling of 90 %', 9_000, null, 'near'],
    ['just below near', 8_999, null, 'quiet'],
    ['legacy text edited down', 11_000, 12_000, 'legacy'],
    ['legacy text grown', 12_001, 12_000, 'over'],
  ])('meters a body %s', (_label, length, stored, meter) => {
    expect(textMeter('x'.repeat(length), stored === null ? null : 'y'.repeat(stored), 10_000)).toBe(meter);
  });
});

describe('canEditComment', () => {
  it.each([
    ['the author', makeComment(), author, true],
    ['another user', makeComment(), other, false],
    ['a signed-out viewer on an authored comment', makeComment(), { userId: null, holdsNullAuthor: false }, false],
    ['the holder of comments without author', makeComment({ authorId: null }), owner, true],
    ['a user on a comment without author', makeComment({ authorId: null }), author, false],
    ['the author of a deleted comment', makeComment({ deletedAt: NOW }), author, false],
  ])('lets %s edit: %s', (_label, comment, viewer, allowed) => {
    expect(canEditComment(comment, viewer)).toBe(allowed);
  });
});

describe('planAddComment', () => {
  it('inserts the trimmed body and one activity event', () => {
    const plan = planAddComment({ taskId: 'task_1', body: '  Done?  ', taskTitle: 'Ship it' }, { id: 'u1', name: 'Sam' }, NOW, counterIds());
    expect(plan).toEqual({
      ok: true,
      commentId: 'cmt_1',
      writes: [{ kind: 'comment.insert', row: { id: 'cmt_1', taskId: 'task_1', body: 'Done?', authorId: 'u1', authorName: 'Sam', createdAt: NOW, updatedAt: NOW } }],
      events: [
        {
          kind: 'event.append',
          row: { id: 'evt_2', at: NOW, entityType: 'comment', entityId: 'cmt_1', taskId: 'task_1', kind: 'commentAdded', payload: { taskTitle: 'Ship it' }, actorId: 'u1', actorName: 'Sam' },
        },
      ],
      undo: null,
    });
  });

  it.each([
    ['a blank body', ' \n ', 'empty'],
    ['a body over the limit', 'x'.repeat(10_001), 'tooLong'],
  ])('refuses %s', (_label, body, reason) => {
    expect(planAddComment({ taskId: 't', body, taskTitle: '' }, null, NOW, counterIds())).toEqual({ ok: false, reason });
  });
});

describe('planEditComment', () => {
  // Checked in this order, so a deleted comment is "deleted" even for others.
  it.each([
    ['deleted', makeComment({ deletedAt: NOW }), other, 'New', 'deleted'],
    ['not the author', makeComment(), other, 'New', 'notAuthor'],
    ['blank', makeComment(), author, '   ', 'empty'],
    ['same text after trimming', makeComment(), author, '  Looks good ', 'unchanged'],
    ['too long', makeComment(), author, 'x'.repeat(10_001), 'tooLong'],
  ])('refuses an edit that is %s', (_label, comment, viewer, body, reason) => {
    expect(planEditComment(comment, body, ctx(viewer), NOW, counterIds())).toEqual({ ok: false, reason });
  });

  it('accepts a legacy body shortened but still over the limit', () => {
    const comment = makeComment({ body: 'y'.repeat(12_000) });
    expect(planEditComment(comment, 'x'.repeat(11_000), ctx(author), NOW, counterIds())).toMatchObject({ ok: true });
  });

  it('writes a guarded update with the stamp that was read', () => {
    const plan = planEditComment(makeComment(), 'Better', ctx(author), NOW, counterIds());
    expect(plan).toMatchObject({
      ok: true,
      writes: [{ kind: 'comment.update', id: 'cmt_a', body: 'Better', guard: EARLIER }],
      events: [{ row: { id: 'evt_1', kind: 'commentEdited' } }],
      undo: null,
    });
  });
});

describe('planDeleteComment', () => {
  it('tombstones and undoes by reviving and retracting its event', () => {
    const plan = planDeleteComment(makeComment({ authorId: null }), ctx(owner), NOW, counterIds());
    expect(plan).toMatchObject({
      ok: true,
      writes: [{ kind: 'comment.tombstone', id: 'cmt_a' }],
      events: [{ row: { id: 'evt_1', kind: 'commentDeleted', entityId: 'cmt_a' } }],
      undo: { writes: [{ kind: 'comment.untombstone', id: 'cmt_a', stamp: NOW }, { kind: 'event.retract', ids: ['evt_1'] }] },
    });
  });

  it('refuses another user', () => {
    expect(planDeleteComment(makeComment(), ctx(other), NOW, counterIds())).toEqual({ ok: false, reason: 'notAuthor' });
  });
});

describe('liveComments', () => {
  it('drops tombstones and orders by creation, then id', () => {
    const list = [
      makeComment({ id: 'c', createdAt: NOW }),
      makeComment({ id: 'b', createdAt: EARLIER }),
      makeComment({ id: 'x', deletedAt: NOW }),
      makeComment({ id: 'a', createdAt: EARLIER }),
    ];
    expect(liveComments(list).map((c) => c.id)).toEqual(['a', 'b', 'c']);
  });

  it('compares stamps with offsets as instants', () => {
    // 10:00+02:00 is 08:00Z, before 09:00Z although its text sorts after.
    const list = [makeComment({ id: 'z', createdAt: '2025-03-10T09:00:00.000Z' }), makeComment({ id: 'y', createdAt: '2025-03-10T10:00:00.000+02:00' })];
    expect(liveComments(list).map((c) => c.id)).toEqual(['y', 'z']);
  });
});
