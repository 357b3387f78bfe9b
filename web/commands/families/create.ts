// Bringing tasks into being: from a quick-add parse, and as a copy of a subtree.
import type { IdGenerator } from '../../core/ids';
import { defaultReminderOffset } from '../../core/calendar/legacy-due';
import { levelFromNumber, type Level } from '../../core/levels';
import type { QuickAddResult } from '../../core/quick-add';
import type { Tag, Task } from '../../core/records/records';
import { resolveTagByName } from '../../core/tags';
import { isLive } from '../../core/tasks/live';
import { highestSiblingOrder } from '../../core/tasks/placement-index';
import { CommandRefusedError, type CommandResult } from '../definitions';
import { endOfList } from '../optimistic';
import type { WriteOp } from '../store-shapes';
import { listsOfTask, rootOrderOf } from './placement';
import { eventOp, liveListOf, refuseMissingTask, sortedLiveLists, type CommandSnapshot } from './shared';

export interface QuickAddPresets {
  status?: Task['status'];
  importance?: Level;
  urgency?: Level;
  dueDate?: string | null;
  dueTime?: string | null;
  listId?: string | null;
}

export interface CreateInput {
  parse: QuickAddResult;
  presets?: QuickAddPresets | null;
  parentId?: string | null;
  listId?: string | null;
  pickedListId?: string | null;
  editableListIds?: readonly string[] | null;
  scopeListIds?: readonly string[] | null;
}

/** The list a new root task goes to. */
export function quickAddListOf(snapshot: CommandSnapshot, input: CreateInput): string {
  if (input.listId) {
    if (!liveListOf(snapshot.lists, input.listId)) throw new CommandRefusedError('list.notFound');
    return input.listId;
  }
  const lists = sortedLiveLists(snapshot.lists);
  const usable = (id: string) => lists.some((l) => l.id === id) && (!input.editableListIds || input.editableListIds.includes(id));
  const inScope = (id: string) => !input.scopeListIds || input.scopeListIds.includes(id);
  const picked = input.pickedListId ?? input.presets?.listId ?? null;
  if (picked && usable(picked) && inScope(picked)) return picked;
  const fallback = lists.find((l) => l.isDefault);
  if (fallback && usable(fallback.id)) return fallback.id;
  const candidates = input.scopeListIds ? lists.filter((l) => input.scopeListIds?.includes(l.id)) : lists;
  const first = candidates.find((l) => usable(l.id));
  if (!first) throw new CommandRefusedError('lists.empty', 'qa.noLists');
  return first.id;
}

/** Tag writes and ids for the parsed names, the known tags growing as they are created or revived. */
function resolveTags(known: readonly Tag[], names: readonly string[], now: string) {
  let tags = [...known];
  const writes: WriteOp[] = [];
  const tagIds: string[] = [];
  for (const name of names) {
    const resolved = resolveTagByName(tags, name, now);
    writes.push(...resolved.ops);
    tags = [...tags.filter((t) => t.id !== resolved.tag.id), resolved.tag as Tag];
    if (!tagIds.includes(resolved.tag.id)) tagIds.push(resolved.tag.id);
  }
  return { writes, tagIds };
}

/** One past the highest order of the live siblings (roots of the list when no parent), 0 when none. */
function nextSiblingOrder(tasks: readonly Task[], parentId: string | null, listId: string): number {
  const max = highestSiblingOrder(tasks, parentId, listId);
  return max === null ? 0 : max + 1;
}

export function createTaskFromParse(snapshot: CommandSnapshot, input: CreateInput, now: string, ids: IdGenerator): CommandResult {
  const { parse } = input;
  const presets = input.presets ?? {};
  const title = parse.title.trim();
  if (title === '') throw new CommandRefusedError('name.empty', 'task.titleRequired');
  const parent = input.parentId ? refuseMissingTask(snapshot.tasks, input.parentId) : null;
  const listId = parent ? parent.listId : quickAddListOf(snapshot, input);
  const has = (kind: string) => parse.tokens.some((t) => t.kind === kind);
  const importance = has('imp') ? levelFromNumber(parse.importance) : (presets.importance ?? 'none');
  const urgency = has('urg') ? levelFromNumber(parse.urgency) : (presets.urgency ?? 'none');
  let dueDate: string | null;
  let dueTime: string | null;
  if (has('time') && !has('due') && presets.dueDate) [dueDate, dueTime] = [presets.dueDate, parse.dueTime];
  else if (has('time') || has('due')) [dueDate, dueTime] = [parse.dueDate, parse.dueTime];
  else [dueDate, dueTime] = [presets.dueDate ?? null, presets.dueDate ? (presets.dueTime ?? null) : null];
  const tags = resolveTags(snapshot.tags, parse.tags, now);
  const order = nextSiblingOrder(snapshot.tasks, parent?.id ?? null, listId);
  const id = ids.next('task');
  const row = {
    id, listId, parentId: parent?.id ?? null, title, status: presets.status ?? 'todo', importance, urgency, dueDate, dueTime,
    reminderOffsetMin: dueTime ? defaultReminderOffset() : null, order, createdAt: now, updatedAt: now,
  };
  // Last in the list as it shows, tasks homed elsewhere included, as the optimistic paint puts it.
  const insert: WriteOp = parent ? { kind: 'task.insert', row } : { kind: 'task.insert', row, listOrder: endOfList(snapshot.memberships, listId) };
  const writes: WriteOp[] = [...tags.writes, insert];
  if (!parent) writes.push({ kind: 'task.setLists', taskId: id, listIds: [listId] });
  if (tags.tagIds.length > 0) writes.push({ kind: 'taskTag.set', taskId: id, tagIds: tags.tagIds });
  return {
    patches: [],
    writes,
    events: [eventOp(ids, now, id, 'taskCreated', { taskTitle: title, title })],
    consequences: { taskId: id, listId, parentId: parent?.id ?? null, tagIds: tags.tagIds },
  };
}

const byOrder = (a: Task, b: Task) => a.order - b.order || (a.id < b.id ? -1 : 1);

export function duplicateTask(snapshot: CommandSnapshot, input: { taskId: string; title: string }, now: string, ids: IdGenerator): CommandResult {
  const source = refuseMissingTask(snapshot.tasks, input.taskId);
  const title = input.title.trim();
  if (title === '') throw new CommandRefusedError('name.empty', 'task.titleRequired');
  const writes: WriteOp[] = [];
  let order = source.order;
  if (source.parentId !== null) {
    const siblings = snapshot.tasks.filter((t) => isLive(t) && t.parentId === source.parentId).sort(byOrder);
    const at = siblings.findIndex((t) => t.id === source.id);
    order = at + 1;
    const shifted = siblings.slice(at + 1)
      .map((t, i) => ({ id: t.id, parentId: source.parentId, order: at + 2 + i }))
      .filter((u) => siblings.find((t) => t.id === u.id)?.order !== u.order);
    if (shifted.length > 0) writes.push({ kind: 'task.move', updates: shifted });
  }
  // A parent cycle in stored data must not copy forever.
  const copied = new Set<string>();
  const copy = (task: Task, parentId: string | null, copyTitle: string, copyOrder: number): string => {
    copied.add(task.id);
    const id = ids.next('task');
    const recurrence = task.recurrence && task.dueDate ? { ...task.recurrence, anchor: task.dueDate } : task.recurrence;
    writes.push({
      kind: 'task.insert',
      row: {
        id, listId: task.listId, parentId, title: copyTitle, notes: task.notes, importance: task.importance, urgency: task.urgency,
        effort: task.effort, startDate: task.startDate, dueDate: task.dueDate, dueTime: task.dueTime,
        reminderOffsetMin: task.reminderOffsetMin, recurrence, autoComplete: task.autoComplete,
        estimateSeconds: task.estimateSeconds, status: 'todo', completedAt: null, isSample: false, order: copyOrder,
        createdAt: now, updatedAt: now,
      },
    });
    if (task.tags.length > 0) writes.push({ kind: 'taskTag.set', taskId: id, tagIds: task.tags.map((t) => t.id) });
    const children = snapshot.tasks.filter((t) => isLive(t) && t.parentId === task.id).sort(byOrder);
    for (const child of children) if (!copied.has(child.id)) copy(child, id, child.title, child.order);
    return id;
  };
  const copyId = copy(source, source.parentId, title, order);
  if (source.parentId === null) {
    const lists = listsOfTask(snapshot, source.id);
    writes.push({ kind: 'task.setLists', taskId: copyId, listIds: lists });
    for (const l of lists) {
      const rootOrder = rootOrderOf(snapshot, l);
      rootOrder.splice(rootOrder.indexOf(source.id) + 1, 0, copyId);
      writes.push({ kind: 'task.reorderInList', listId: l, ids: rootOrder });
    }
  }
  return { patches: [], writes, events: [eventOp(ids, now, copyId, 'taskCreated', { taskTitle: title, title })], consequences: { taskId: copyId } };
}
