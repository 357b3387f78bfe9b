// The bulk family: status, delete and tags over a selection of tasks, each
// one batch with one undo.
import { z } from 'zod';
import type { IdGenerator } from '../../core/ids';
import { timerStateSchema, type TimerState } from '../../core/records/records';
import { timerSeconds } from '../../core/time-tracking';
import { CommandRefusedError, type CommandFamily, type CommandRegistry, type CommandResult, type FeedbackKey } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { define, taskTitle } from './define';
import { deleteTasks } from './delete';
import { runFieldTags } from './field-edits';
import { bulkSetStatus } from './status';
import { requireTask, undoOf } from './shared';

const id = z.string().min(1);
const taskIds = z.array(id).min(1);
const timer = z.object({ state: timerStateSchema.nullable(), deviceId: z.string() }).nullable().optional();

/** Every bulk failure counts the whole selection as failed: the batch is atomic. */
function failedAll(args: { taskIds: readonly string[] } | null): FeedbackKey {
  const n = args?.taskIds.length ?? 0;
  return { key: 'admin.err.generic', params: { failed: n, total: n } };
}

/** Deleted subtrees: a selected subtask under a selected parent goes with it. */
const rootCount = (result: CommandResult) => result.writes.filter((w) => w.kind === 'task.tombstoneSubtree').length;

/** Delete, naming the stopped timer in the undo label when it ran on a deleted task. */
function bulkDelete(
  s: DataSnapshot, a: { taskIds: string[]; timer?: { state: TimerState | null; deviceId: string } | null | undefined }, now: string, ids: IdGenerator,
): CommandResult {
  const result = deleteTasks({ ...s, timer: a.timer ?? null }, { taskIds: a.taskIds }, now, ids);
  if (!result.undo) return result;
  const stopped = (result.consequences?.timer ?? null) as TimerState | null;
  const undo = stopped
    ? { ...result.undo, labelKey: 'toast.taskDeletedTimerStopped', labelParams: { title: taskTitle(s, stopped.taskId), duration: Math.round(timerSeconds(stopped, now) / 60) } }
    : { ...result.undo, labelKey: 'toast.bulkDeleted', labelParams: { n: rootCount(result) } };
  return { ...result, commitStamp: now, undo };
}

/** Adds the tags to every task, keeping the tags each already has. */
function bulkTags(s: DataSnapshot, a: { taskIds: string[]; tagIds: string[] }, now: string, ids: IdGenerator): CommandResult {
  if (a.tagIds.length === 0) throw new CommandRefusedError('name.empty', 'bulk.tagsNone');
  const writes: WriteOp[] = [];
  const inverse: WriteOp[] = [];
  const distinct = [...new Set(a.taskIds)];
  for (const taskId of distinct) {
    const former = requireTask(s.tasks, taskId).tags.map((t) => t.id);
    const united = [...new Set([...former, ...a.tagIds])];
    writes.push(...runFieldTags(s, { taskId, tagIds: united }, now, ids).writes);
    inverse.push({ kind: 'taskTag.set', taskId, tagIds: former });
  }
  return { patches: [], writes, events: [], undo: undoOf(inverse, 'toast.bulkTagged', { n: distinct.length }) };
}

export const BULK_COMMANDS: CommandFamily = Object.freeze({
  'bulk.status': define('bulk.status', z.object({ taskIds, status: z.enum(['todo', 'done']).default('done') }), {
    run: (s, a, now, ids) => bulkSetStatus(s, a, now, ids),
    error: failedAll,
    undoIcon: () => 'fb.success',
  }),
  'bulk.delete': define('bulk.delete', z.object({ taskIds, timer }), {
    run: (s, a, now, ids) => bulkDelete(s, a, now, ids),
    error: failedAll,
    undoIcon: () => 'act.delete',
  }),
  // An empty tag list must reach the run to be refused with its own message.
  'bulk.tags': define('bulk.tags', z.object({ taskIds, tagIds: z.array(id) }), {
    run: (s, a, now, ids) => bulkTags(s, a, now, ids),
    error: failedAll,
    undoIcon: () => 'obj.tag',
  }),
});

/** Registers the bulk family once per window. */
export function ensureBulkCommands(registry: Pick<CommandRegistry, 'has' | 'register'>): void {
  if (!registry.has('bulk.status')) registry.register(BULK_COMMANDS);
}
