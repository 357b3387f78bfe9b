// The comment family: add, edit and delete comments and remove attachments.
// They read only the tasks; the comment or attachment travels in the arguments.
import { z } from 'zod';
import { planRemoveAttachment } from '../../core/attachments';
import { planAddComment, planDeleteComment, planEditComment, type CommentPlan } from '../../core/comments';
import type { IdGenerator } from '../../core/ids';
import type { Task } from '../../core/records/records';
import {
  CommandRefusedError, CommentRefused, emptyResult, type CommandDef, type CommandFamily, type CommandRegistry, type CommandResult,
  type FeedbackKey,
} from '../definitions';
import type { DataSnapshot } from '../snapshot';
import { liveTaskOf, undoOf } from './shared';

const id = z.string().min(1);
const nullableText = z.string().nullable().optional().transform((v) => v ?? null);
const actor = z.object({ id, name: z.string() }).nullable().optional().transform((v) => v ?? null);
const viewer = z.object({ userId: z.string().nullable(), holdsNullAuthor: z.boolean() });
const comment = z.object({
  id, taskId: id, body: z.string(), authorId: nullableText, createdAt: z.string(), updatedAt: z.string(), deletedAt: nullableText,
});
const attachment = z.object({ id, taskId: id, name: z.string(), deletedAt: nullableText, localPath: nullableText });

/** A definition over the tasks alone, with checked arguments. */
function onTasks<A>(
  name: string, schema: z.ZodType<A, z.ZodTypeDef, unknown>, fallback: string,
  run: (tasks: readonly Task[], args: A, now: string, ids: IdGenerator) => CommandResult,
): CommandDef<readonly Task[], unknown> {
  return {
    state: (snapshot: DataSnapshot) => snapshot.tasks,
    run(tasks, raw, now, ids) {
      const parsed = schema.safeParse(raw);
      if (!parsed.success) throw new Error(`${name}: invalid input`);
      return run(tasks, parsed.data, now, ids);
    },
    error: (): FeedbackKey => ({ key: fallback }),
  };
}

const titleOf = (tasks: readonly Task[], taskId: string) => tasks.find((t) => t.id === taskId)?.title ?? '';

/** The plan as a result; a refusal throws with its reason. */
function planned(plan: CommentPlan, label: string | null, now: string): CommandResult {
  if (!plan.ok) throw new CommentRefused(plan.reason);
  const base = { patches: [], writes: plan.writes, events: plan.events, consequences: { commentId: plan.commentId } };
  if (!plan.undo) return base;
  // The tombstone must carry the command time: that is the stamp its undo revives.
  return { ...base, undo: undoOf(plan.undo.writes, label), commitStamp: now };
}

export const COMMENT_COMMANDS: CommandFamily = Object.freeze({
  'comment.add': onTasks('comment.add', z.object({ taskId: id, body: z.string(), actor }), 'errors.commentAdd', (tasks, a, now, ids) => {
    const task = liveTaskOf(tasks, a.taskId);
    if (!task) throw new CommandRefusedError('task.notFound');
    return planned(planAddComment({ taskId: task.id, body: a.body, taskTitle: task.title }, a.actor, now, ids), null, now);
  }),
  'comment.edit': onTasks('comment.edit', z.object({ comment, body: z.string(), viewer, actor }), 'errors.commentSave', (tasks, a, now, ids) => {
    const context = { viewer: a.viewer, taskTitle: titleOf(tasks, a.comment.taskId), actor: a.actor };
    const plan = planEditComment(a.comment, a.body, context, now, ids);
    return !plan.ok && plan.reason === 'unchanged' ? emptyResult : planned(plan, null, now);
  }),
  'comment.delete': onTasks('comment.delete', z.object({ comment, viewer, actor }), 'errors.commentDelete', (tasks, a, now, ids) => {
    const context = { viewer: a.viewer, taskTitle: titleOf(tasks, a.comment.taskId), actor: a.actor };
    return planned(planDeleteComment(a.comment, context, now, ids), 'toast.commentDeleted', now);
  }),
  'attachment.remove': onTasks('attachment.remove', z.object({ attachment }), 'errors.attachmentRemove', (_tasks, a, now) => {
    if (a.attachment.deletedAt !== null) return emptyResult;
    const plan = planRemoveAttachment(a.attachment, now);
    return {
      patches: [],
      writes: plan.writes,
      events: [],
      undo: undoOf(plan.undo.writes, 'toast.attachmentRemoved', { name: a.attachment.name }),
      commitStamp: now,
      // The file goes only once the undo window has passed; the attachment service schedules that.
      consequences: { attachmentId: a.attachment.id, onExpire: plan.onExpire },
    };
  }),
});

/** Registers the comment family once per window. */
export function ensureCommentCommands(registry: Pick<CommandRegistry, 'has' | 'register'>): void {
  if (!registry.has('comment.add')) registry.register(COMMENT_COMMANDS);
}
