// Who may change a comment, and the writes and activity of each change.
import { tryEpochMs } from './calendar/zone';
import type { IdGenerator } from './ids';
import { K } from './k';
import { isTextAcceptable } from './text-limits';

export type CommentRow = {
  readonly id: string;
  readonly taskId: string;
  readonly body: string;
  readonly authorId: string | null;
  readonly createdAt: string;
  readonly updatedAt: string;
  readonly deletedAt: string | null;
};

export type Viewer = { readonly userId: string | null; readonly holdsNullAuthor: boolean };
export type Actor = { readonly id: string; readonly name: string } | null;

export type CommentEventKind = 'commentAdded' | 'commentEdited' | 'commentDeleted';

export type CommentOp =
  | {
      readonly kind: 'comment.insert';
      readonly row: {
        readonly id: string;
        readonly taskId: string;
        readonly body: string;
        readonly authorId: string | null;
        readonly authorName: string | null;
        readonly createdAt: string;
        readonly updatedAt: string;
      };
    }
  | { readonly kind: 'comment.update'; readonly id: string; readonly body: string; readonly guard: string }
  | { readonly kind: 'comment.tombstone'; readonly id: string }
  | { readonly kind: 'comment.untombstone'; readonly id: string; readonly stamp: string }
  | { readonly kind: 'event.retract'; readonly ids: readonly string[] };

export type CommentEvent = {
  readonly kind: 'event.append';
  readonly row: {
    readonly id: string;
    readonly at: string;
    readonly entityType: 'comment';
    readonly entityId: string;
    readonly taskId: string;
    readonly kind: CommentEventKind;
    readonly payload: { readonly taskTitle: string };
    readonly actorId: string | null;
    readonly actorName: string | null;
  };
};

export type CommentRefusal = 'empty' | 'tooLong' | 'deleted' | 'notAuthor' | 'unchanged';

export type CommentPlan =
  | {
      readonly ok: true;
      readonly commentId: string;
      readonly writes: readonly CommentOp[];
      readonly events: readonly CommentEvent[];
      readonly undo: { readonly writes: readonly CommentOp[] } | null;
    }
  | { readonly ok: false; readonly reason: CommentRefusal };

export type CommentContext = { readonly viewer: Viewer; readonly taskTitle: string; readonly actor: Actor };

function isLive(comment: { readonly deletedAt: string | null }): boolean {
  return comment.deletedAt === null || comment.deletedAt === undefined;
}

export function canEditComment(comment: CommentRow, viewer: Viewer): boolean {
  if (!isLive(comment)) return false;
  if (comment.authorId === null) return viewer.holdsNullAuthor;
  return viewer.userId !== null && viewer.userId === comment.authorId;
}

function byText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/**
 * Live comments, oldest first, ties by id. Stamps compare as instants: a
 * synced stamp may carry an offset other than "Z".
 */
export function liveComments<C extends CommentRow>(comments: readonly C[]): C[] {
  const keyed = comments.filter(isLive).map((comment) => ({ comment, at: tryEpochMs(comment.createdAt) }));
  keyed.sort((a, b) => {
    const byTime = a.at !== null && b.at !== null ? a.at - b.at : byText(a.comment.createdAt, b.comment.createdAt);
    return byTime || byText(a.comment.id, b.comment.id);
  });
  return keyed.map((k) => k.comment);
}

function eventOf(
  kind: CommentEventKind,
  ids: { eventId: string; commentId: string; taskId: string },
  taskTitle: string,
  actor: Actor,
  now: string,
): CommentEvent {
  return {
    kind: 'event.append',
    row: {
      id: ids.eventId,
      at: now,
      entityType: 'comment',
      entityId: ids.commentId,
      taskId: ids.taskId,
      kind,
      payload: { taskTitle },
      actorId: actor?.id ?? null,
      actorName: actor?.name ?? null,
    },
  };
}

export function planAddComment(
  input: { readonly taskId: string; readonly body: string; readonly taskTitle: string },
  actor: Actor,
  now: string,
  ids: IdGenerator,
): CommentPlan {
  const body = input.body.trim();
  if (body === '') return { ok: false, reason: 'empty' };
  if (!isTextAcceptable(body, null, K.commentBodyMaxChars)) return { ok: false, reason: 'tooLong' };
  const commentId = ids.next('cmt');
  const eventId = ids.next('evt');
  const row = { id: commentId, taskId: input.taskId, body, authorId: actor?.id ?? null, authorName: actor?.name ?? null, createdAt: now, updatedAt: now };
  return {
    ok: true,
    commentId,
    writes: [{ kind: 'comment.insert', row }],
    events: [eventOf('commentAdded', { eventId, commentId, taskId: input.taskId }, input.taskTitle, actor, now)],
    undo: null,
  };
}

export function planEditComment(comment: CommentRow, body: string, context: CommentContext, now: string, ids: IdGenerator): CommentPlan {
  if (!isLive(comment)) return { ok: false, reason: 'deleted' };
  if (!canEditComment(comment, context.viewer)) return { ok: false, reason: 'notAuthor' };
  const trimmed = body.trim();
  if (trimmed === '') return { ok: false, reason: 'empty' };
  if (trimmed === comment.body) return { ok: false, reason: 'unchanged' };
  if (!isTextAcceptable(trimmed, comment.body, K.commentBodyMaxChars)) return { ok: false, reason: 'tooLong' };
  const eventId = ids.next('evt');
  return {
    ok: true,
    commentId: comment.id,
    writes: [{ kind: 'comment.update', id: comment.id, body: trimmed, guard: comment.updatedAt }],
    events: [eventOf('commentEdited', { eventId, commentId: comment.id, taskId: comment.taskId }, context.taskTitle, context.actor, now)],
    undo: null,
  };
}

export function planDeleteComment(comment: CommentRow, context: CommentContext, now: string, ids: IdGenerator): CommentPlan {
  if (!isLive(comment)) return { ok: false, reason: 'deleted' };
  if (!canEditComment(comment, context.viewer)) return { ok: false, reason: 'notAuthor' };
  const eventId = ids.next('evt');
  return {
    ok: true,
    commentId: comment.id,
    writes: [{ kind: 'comment.tombstone', id: comment.id }],
    events: [eventOf('commentDeleted', { eventId, commentId: comment.id, taskId: comment.taskId }, context.taskTitle, context.actor, now)],
    undo: {
      writes: [
        { kind: 'comment.untombstone', id: comment.id, stamp: now },
        { kind: 'event.retract', ids: [eventId] },
      ],
    },
  };
}
