// The task and subtask command families: status, lists, outline moves,
// creation, duplication and deletion of tasks.
import { z } from 'zod';
import { parseQuickAdd, type QuickAddResult } from '../../core/quick-add';
import type { CommandFamily } from '../definitions';
import { createTaskFromParse, duplicateTask, type CreateInput } from './create';
import { define, taskTitle } from './define';
import { deleteTasks } from './delete';
import { fieldPatchTyped, runFieldPatch, runFieldTags } from './field-edits';
import { runFieldLists } from './memberships';
import { dropTaskInOutline, indentTask, moveTaskUpDown, outdentTask } from './outline';
import { setCompletionPolicy, setTaskStatus } from './status';

const id = z.string().min(1);
const status = z.enum(['todo', 'in_progress', 'done']);
const outlineArgs = z.object({ taskId: id, listId: id });
const saved = { saved: (a: { taskId: string }, s: Parameters<typeof taskTitle>[0]) => taskTitle(s, a.taskId) };

function fieldPatchDef() {
  const args = z.object({ taskId: id, patch: z.record(z.unknown()), journal: z.boolean().optional(), inverse: z.record(z.unknown()).nullable().optional() });
  const def = define('field.patch', args, { run: (s, a) => runFieldPatch(s, a), error: saved });
  return { ...def, typed: (raw: unknown) => { const a = args.safeParse(raw); return a.success ? fieldPatchTyped(a.data) : []; } };
}

function subStatus() {
  return define('sub.setStatus', z.object({ taskId: id, status }), {
    run(snapshot, a, now, ids) {
      const result = setTaskStatus(snapshot, a.taskId, a.status, now, ids);
      // When ancestors completed too, the undo names the highest of them.
      const done = result.patches.filter((p) => p.id !== a.taskId && p.patch.status === 'done').map((p) => p.id);
      const highest = done[done.length - 1];
      if (!result.undo || highest === undefined) return result;
      return { ...result, undo: { ...result.undo, labelKey: 'toast.done', labelParams: { title: taskTitle(snapshot, highest) } } };
    },
    error: saved,
  });
}

export const TASK_COMMANDS: CommandFamily = Object.freeze({
  'task.duplicate': define('task.duplicate', z.object({ taskId: id, title: z.string() }), {
    run: (s, a, now, ids) => duplicateTask(s, a, now, ids),
    error: () => ({ key: 'admin.err.generic' }),
  }),
  'task.delete': define('task.delete', z.object({ taskIds: z.array(id).min(1) }), {
    run: (s, a, now, ids) => deleteTasks(s, a, now, ids),
    error: { saved: (a, s) => taskTitle(s, a.taskIds[0]) },
  }),
  'field.status': define('field.status', z.object({ taskId: id, status }), {
    run: (s, a, now, ids) => setTaskStatus(s, a.taskId, a.status, now, ids),
    error: saved,
  }),
  'field.lists': define('field.lists', z.object({ taskId: id, listIds: z.array(id) }), {
    run: (s, a, now, ids) => runFieldLists(s, a, now, ids),
    error: saved,
  }),
  'field.patch': fieldPatchDef(),
  'field.tags': define('field.tags', z.object({ taskId: id, tagIds: z.array(id), create: z.string().nullable().optional() }), {
    run: (s, a, now, ids) => runFieldTags(s, a, now, ids),
    error: saved,
  }),
  createTaskFromQuickAdd: define('createTaskFromQuickAdd', z.custom<CreateInput>((v) => typeof v === 'object' && v !== null && 'parse' in v), {
    run: (s, a, now, ids) => createTaskFromParse(s, a, now, ids),
    error: () => ({ key: 'qa.addFailed' }),
    toast: () => null,
  }),
});

export const SUBTASK_COMMANDS: CommandFamily = Object.freeze({
  'sub.add': define('sub.add', z.object({ parentId: id, text: z.string(), literal: z.array(z.string()).default([]) }), {
    run(s, a, now, ids) {
      const parse: QuickAddResult = parseQuickAdd(a.text, { now, literal: a.literal });
      return createTaskFromParse(s, { parse, parentId: a.parentId }, now, ids);
    },
    error: () => ({ key: 'qa.addFailed' }),
  }),
  'sub.setStatus': subStatus(),
  'sub.policy': define('sub.policy', z.object({ taskId: id, autoComplete: z.boolean() }), {
    run: (s, a, now, ids) => setCompletionPolicy(s, a, now, ids),
    error: saved,
  }),
  'sub.delete': define('sub.delete', z.object({ taskId: id }), {
    run: (s, a, now, ids) => deleteTasks(s, { taskIds: [a.taskId] }, now, ids),
    error: saved,
  }),
  'sub.reorder': define('sub.reorder', outlineArgs.extend({ direction: z.enum(['up', 'down']) }), {
    run: (s, a, now, ids) => unlabelled(moveTaskUpDown(s, a, now, ids)),
    error: saved,
  }),
  'sub.indent': define('sub.indent', outlineArgs, {
    run: (s, a, now, ids) => unlabelled(indentTask(s, a, now, ids)),
    error: () => ({ key: 'dnd.invalidDescendant' }),
  }),
  'sub.outdent': define('sub.outdent', outlineArgs, {
    run(s, a, now, ids) {
      const result = outdentTask(s, a, now, ids);
      return result.undo ? { ...result, undo: { ...result.undo, labelKey: 'toast.movedOut' } } : result;
    },
    error: saved,
  }),
  'sub.drop': define('sub.drop', outlineArgs.extend({ targetId: id, zone: z.enum(['before', 'after']) }), {
    run: (s, a, now, ids) => unlabelled(dropTaskInOutline(s, a, now, ids)),
    error: () => ({ key: 'dnd.invalidDescendant' }),
  }),
  // A drop from a list body: before, after or into a row, or onto the top level.
  'sticky.drop': define('sticky.drop', outlineArgs.extend({ targetId: id.nullable(), zone: z.enum(['root', 'before', 'after', 'into']) }), {
    run: (s, a, now, ids) => unlabelled(dropTaskInOutline(s, a, now, ids)),
    error: () => ({ key: 'dnd.invalidDescendant' }),
  }),
});

function unlabelled<R extends { undo?: { labelKey: string | null } }>(result: R): R {
  return result.undo ? { ...result, undo: { ...result.undo, labelKey: null, labelParams: {} } } : result;
}

