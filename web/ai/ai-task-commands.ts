// The two AI writes on one task: chosen sub-task suggestions, and a suggested
// priority. Both run through the window's command runner with their undo.
import { z } from 'zod';
import type { IdGenerator } from '../core/ids';
import { levelNames, type Level } from '../core/levels';
import type { Task } from '../core/records/records';
import { quadrantOf } from '../core/tasks/due';
import { ancestorIdsOf, autoCompleteChanges } from '../core/tasks/tree';
import { CommandRefusedError, type CommandDef, type CommandResult } from '../commands/definitions';
import { createTaskFromParse } from '../commands/families/create';
import { define, taskTitle } from '../commands/families/define';
import { eventIds, eventOp, isRecord, refuseMissingTask } from '../commands/families/shared';
import type { DataSnapshot } from '../commands/snapshot';
import type { WriteOp } from '../commands/store-shapes';
import { aiCommandIds, insertOf, plainParse } from './ai-command-parts';

const level = z.enum(levelNames as [Level, ...Level[]]);
// readOnly: the task was view-only when the user accepted; the caller reads it from the model.
const addSubtasksInput = z.object({
  parentId: z.string(),
  titles: z.array(z.string().refine((t) => t.trim() !== '')).min(1),
  readOnly: z.boolean().optional(),
});
const applyPriorityInput = z.object({ taskId: z.string(), importance: level, urgency: level, label: z.string(), readOnly: z.boolean().optional() });

/** The status writes of auto-complete ancestors that the new live children change, with their undo. */
function reopenedAncestors(s: DataSnapshot, parent: Task, added: readonly Task[], now: string, ids: IdGenerator) {
  const concerned = new Set([parent.id, ...ancestorIdsOf(s.tasks, parent.id)]);
  const writes: WriteOp[] = [];
  const events: WriteOp[] = [];
  const inverse: WriteOp[] = [];
  for (const change of autoCompleteChanges([...s.tasks, ...added])) {
    const task = s.tasks.find((t) => t.id === change.id);
    if (!concerned.has(change.id) || !task) continue;
    writes.push({ kind: 'task.update', id: task.id, patch: { status: change.status, completedAt: change.status === 'done' ? now : null }, guard: task.updatedAt });
    events.push(eventOp(ids, now, task.id, 'statusChanged', { taskTitle: task.title, status: change.status, from: task.status, auto: true }));
    inverse.push({ kind: 'task.update', id: task.id, patch: { status: task.status, completedAt: task.completedAt } });
  }
  return { writes, events, inverse };
}

function addSubtasks(s: DataSnapshot, a: z.infer<typeof addSubtasksInput>, now: string, ids: IdGenerator): CommandResult {
  const parent = refuseMissingTask(s.tasks, a.parentId);
  if (a.readOnly) throw new CommandRefusedError('task.readOnly');
  const inserts: WriteOp[] = [];
  const events: WriteOp[] = [];
  const added: Task[] = [];
  a.titles.forEach((title, i) => {
    const made = createTaskFromParse(s, { parse: plainParse(title), parentId: parent.id }, now, ids);
    const insert = insertOf(made, aiCommandIds.addSubtasks);
    // Every creation saw the same siblings; the titles keep their order after them.
    const row = { ...insert.row, order: Number(insert.row.order) + i };
    inserts.push({ ...insert, row });
    events.push(...made.events);
    added.push({ ...parent, ...row, status: 'todo', autoComplete: true, completedAt: null, deletedAt: null } as Task);
  });
  const status = reopenedAncestors(s, parent, added, now, ids);
  const taskIds = added.map((t) => t.id);
  return {
    patches: [],
    writes: [...inserts, ...status.writes],
    events: [...events, ...status.events],
    undo: {
      labelKey: 'ai.added', labelParams: { n: taskIds.length },
      inverse: [...taskIds.map((id): WriteOp => ({ kind: 'task.tombstoneSubtree', rootId: id })), ...status.inverse],
      fieldExpectations: [],
    },
    consequences: { taskIds },
  };
}

function applyPriority(s: DataSnapshot, a: z.infer<typeof applyPriorityInput>, now: string, ids: IdGenerator): CommandResult {
  const task = refuseMissingTask(s.tasks, a.taskId);
  if (a.readOnly) throw new CommandRefusedError('task.readOnly');
  const from = { importance: task.importance, urgency: task.urgency };
  const to = { importance: a.importance, urgency: a.urgency };
  const event = eventOp(ids, now, task.id, 'edited', {
    taskTitle: task.title, field: 'priority', from, to,
    quadrantFrom: quadrantOf(from.importance, from.urgency), quadrantTo: quadrantOf(to.importance, to.urgency),
  });
  return {
    patches: [],
    writes: [{ kind: 'task.update', id: task.id, patch: to, guard: task.updatedAt }],
    events: [event],
    undo: {
      labelKey: 'ai.applied', labelParams: { q: a.label },
      inverse: [{ kind: 'task.update', id: task.id, patch: from }, { kind: 'event.retract', ids: eventIds([event]) }],
      fieldExpectations: [
        { entity: 'task', id: task.id, field: 'importance', written: a.importance },
        { entity: 'task', id: task.id, field: 'urgency', written: a.urgency },
      ],
    },
  };
}

/** The failure toast names the task even when the rest of the input was refused. */
function titledFailure(def: CommandDef<DataSnapshot, unknown>, field: string): CommandDef<DataSnapshot, unknown> {
  return {
    ...def,
    error: (raw, snapshot) => {
      const id = isRecord(raw) && typeof raw[field] === 'string' ? raw[field] : undefined;
      return { key: 'toast.saveFailed', params: { title: taskTitle(snapshot, id) } };
    },
  };
}

export const aiAddSubtasksCommand = titledFailure(define(aiCommandIds.addSubtasks, addSubtasksInput, {
  run: addSubtasks,
  error: () => ({ key: 'toast.saveFailed' }),
}), 'parentId');

export const aiApplyPriorityCommand = titledFailure(define(aiCommandIds.applyPriority, applyPriorityInput, {
  run: applyPriority,
  error: () => ({ key: 'toast.saveFailed' }),
}), 'taskId');
