// Field edits of the task editor's details card and its tags.
import type { IdGenerator } from '../../core/ids';
import type { Tag } from '../../core/records/records';
import { resolveTagByName } from '../../core/tags';
import { checkTaskDates } from '../../core/tasks/dates';
import { textLimits, isTextAcceptable } from '../../core/text-limits';
import type { CommandResult, FieldExpectation, TypedEntry } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { requireTask } from './shared';

export const DETAIL_FIELDS = Object.freeze([
  'status', 'notes', 'importance', 'urgency', 'effort', 'startDate', 'dueDate', 'dueTime', 'reminderOffsetMin', 'recurrence', 'estimateSeconds',
]);

export interface FieldPatchArgs {
  taskId: string;
  patch: Record<string, unknown>;
  journal?: boolean | undefined;
  inverse?: Record<string, unknown> | null | undefined;
}

const wholeCount = (v: unknown) => typeof v === 'number' && Number.isInteger(v) && v >= 0;

export function runFieldPatch(snapshot: DataSnapshot, args: FieldPatchArgs): CommandResult {
  const keys = Object.keys(args.patch);
  if (keys.some((k) => !DETAIL_FIELDS.includes(k))) throw new Error('field.patch: a field outside the Details card');
  if ('effort' in args.patch && !wholeCount(args.patch.effort)) throw new Error('field.patch: not a whole number ≥ 0');
  if ('estimateSeconds' in args.patch && args.patch.estimateSeconds !== null && !wholeCount(args.patch.estimateSeconds)) {
    throw new Error('field.patch: not a whole number ≥ 0');
  }
  const task = requireTask(snapshot.tasks, args.taskId);
  if ('notes' in args.patch) {
    const notes = args.patch.notes;
    if (notes !== null && (typeof notes !== 'string' || !isTextAcceptable(notes, task.notes, textLimits.taskNotes))) {
      throw new Error('field.patch: notes over the maximum');
    }
  }
  if (!checkTaskDates(task, args.patch).ok) throw new Error('field.patch: a date invariant fails');
  const write: WriteOp = { kind: 'task.update', id: task.id, patch: args.patch };
  if (!args.inverse) return { patches: [], writes: [write], events: [] };
  const fieldExpectations: FieldExpectation[] = keys.map((field) => ({ entity: 'task', id: task.id, field, written: args.patch[field] }));
  return {
    patches: [],
    writes: [write],
    events: [],
    undo: { labelKey: 'toast.dueCleared', labelParams: {}, inverse: [{ kind: 'task.update', id: task.id, patch: args.inverse }], fieldExpectations },
  };
}

export const fieldPatchTyped = (args: FieldPatchArgs): TypedEntry[] =>
  args.journal ? Object.entries(args.patch).map(([field, value]) => ({ entity: 'task', entityId: args.taskId, field, value })) : [];

/** The tags of a task; a typed new name is resolved against every tag, deleted ones included. */
export function runFieldTags(
  snapshot: DataSnapshot, args: { taskId: string; tagIds: readonly string[]; create?: string | null | undefined }, now: string, _ids: IdGenerator,
): CommandResult {
  const task = requireTask(snapshot.tasks, args.taskId);
  const tagIds = [...args.tagIds];
  const writes: WriteOp[] = [];
  if (args.create) {
    // A tag on no task, deleted, or spelled in another case still exists: deriving a new
    // row for it would collide with its id.
    const known = new Map<string, Tag>(snapshot.tags.map((tag) => [tag.id, tag]));
    for (const t of snapshot.tasks) {
      for (const tag of t.tags) {
        if (!known.has(tag.id)) known.set(tag.id, { isSample: false, extra: null, updatedAt: null, deletedAt: null, ...tag } as Tag);
      }
    }
    const resolved = resolveTagByName([...known.values()], args.create, now);
    writes.push(...resolved.ops);
    if (!tagIds.includes(resolved.tag.id)) tagIds.push(resolved.tag.id);
  }
  writes.push({ kind: 'taskTag.set', taskId: task.id, tagIds });
  return { patches: [], writes, events: [] };
}
