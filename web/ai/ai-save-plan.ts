// Saving a reviewed plan: new projects, new lists and their tasks in one
// batch with one undo. Existing lists and projects only receive tasks.
import { z } from 'zod';
import { isLocalDate } from '../core/calendar/local-date';
import type { IdGenerator } from '../core/ids';
import { levelNames, type Level } from '../core/levels';
import { listSchema } from '../core/records/records';
import { isLive } from '../core/tasks/live';
import { CommandRefusedError, type CommandResult } from '../commands/definitions';
import { nextListColour } from '../commands/families/colours';
import { createTaskFromParse } from '../commands/families/create';
import { define } from '../commands/families/define';
import { liveListOf } from '../commands/families/shared';
import { applyOptimistic } from '../commands/optimistic';
import type { DataSnapshot } from '../commands/snapshot';
import type { WriteOp } from '../commands/store-shapes';
import { aiCommandIds, insertOf, plainParse } from './ai-command-parts';
import { aiPlanLimits } from './ai-limits';

const level = z.enum(levelNames as [Level, ...Level[]]);
const key = z.string().max(aiPlanLimits.refChars).refine((k) => k.trim() !== '');
const name = z.string().max(aiPlanLimits.titleChars).refine((n) => n.trim() !== '');
const date = z.string().refine(isLocalDate).nullable();
const unique = (items: readonly { key: string }[]) => new Set(items.map((i) => i.key)).size === items.length;

export const savePlanInputSchema = z.object({
  projects: z.array(z.object({ key, name })).max(aiPlanLimits.newProjects).refine(unique),
  lists: z.array(z.object({
    key, name, existingId: z.string().nullable(), projectKey: z.string().nullable(), projectId: z.string().nullable(),
  })).max(aiPlanLimits.newLists + aiPlanLimits.existing)
    .refine((lists) => lists.filter((l) => l.existingId === null).length <= aiPlanLimits.newLists).refine(unique),
  tasks: z.array(z.object({
    key, listKey: key, parentKey: z.string().nullable(), title: name,
    notes: z.string().max(aiPlanLimits.notesChars).nullable(), importance: level, urgency: level, due: date, start: date,
    estimateMinutes: z.number().int().min(1).max(aiPlanLimits.estimateMinutes).nullable(),
  })).min(1).max(aiPlanLimits.tasks).refine(unique),
});
export type SavePlanInput = z.infer<typeof savePlanInputSchema>;

const nextOrder = (rows: readonly { order: number }[]) => (rows.length === 0 ? 0 : Math.max(...rows.map((r) => r.order)) + 1);

type Made = { work: DataSnapshot; writes: WriteOp[]; ids: Map<string, string>; created: string[] };

function makeProjects(s: DataSnapshot, input: SavePlanInput, now: string, ids: IdGenerator): Made {
  const live = s.projects.filter(isLive);
  const colours = live.map((p) => p.color);
  let order = nextOrder(live);
  const made: Made = { work: s, writes: [], ids: new Map(), created: [] };
  for (const p of input.projects) {
    const id = ids.next('project');
    const color = nextListColour(colours);
    colours.push(color);
    made.writes.push({ kind: 'project.insert', row: { id, name: p.name.trim(), color, order, createdAt: now, updatedAt: now } });
    made.ids.set(p.key, id);
    made.created.push(id);
    order += 1;
  }
  return made;
}

function projectOf(s: DataSnapshot, projects: Made, l: SavePlanInput['lists'][number]): string | null {
  if (l.projectKey !== null) {
    const id = projects.ids.get(l.projectKey);
    if (!id) throw new CommandRefusedError('project.notFound');
    return id;
  }
  if (l.projectId === null) return null;
  if (!s.projects.some((p) => p.id === l.projectId && isLive(p))) throw new CommandRefusedError('project.notFound');
  return l.projectId;
}

function makeLists(s: DataSnapshot, input: SavePlanInput, projects: Made, now: string, ids: IdGenerator): Made {
  const live = s.lists.filter(isLive);
  const colours = live.map((l) => l.color);
  let order = nextOrder(live);
  const made: Made = { work: s, writes: [], ids: new Map(), created: [] };
  const added = [];
  for (const l of input.lists) {
    if (l.existingId !== null) {
      if (!liveListOf(s.lists, l.existingId)) throw new CommandRefusedError('list.notFound');
      made.ids.set(l.key, l.existingId);
      continue;
    }
    const projectId = projectOf(s, projects, l);
    const id = ids.next('list');
    const color = nextListColour(colours);
    colours.push(color);
    const row = { id, title: l.name.trim(), color, order, createdAt: now, updatedAt: now };
    made.writes.push({ kind: 'list.insert', row });
    if (projectId !== null) made.writes.push({ kind: 'listProject.add', listId: id, projectId });
    added.push(listSchema.parse(row));
    made.ids.set(l.key, id);
    made.created.push(id);
    order += 1;
  }
  made.work = { ...s, lists: [...s.lists, ...added] };
  return made;
}

function makeTasks(lists: Made, input: SavePlanInput, now: string, ids: IdGenerator) {
  let work = lists.work;
  const writes: WriteOp[] = [];
  const events: WriteOp[] = [];
  const taskIds = new Map<string, string>();
  const roots: string[] = [];
  let firstListId: string | null = null;
  for (const t of input.tasks) {
    const parentId = t.parentKey === null ? null : taskIds.get(t.parentKey);
    if (parentId === undefined) throw new CommandRefusedError('task.notFound');
    const listId = lists.ids.get(t.listKey);
    if (listId === undefined) throw new CommandRefusedError('list.notFound');
    const presets = { importance: t.importance, urgency: t.urgency, dueDate: t.due };
    const made = createTaskFromParse(work, { parse: plainParse(t.title), presets, ...(parentId ? { parentId } : { listId }) }, now, ids);
    const insert = insertOf(made, aiCommandIds.savePlan);
    // Text order of YYYY-MM-DD is date order.
    const startDate = t.start !== null && (t.due === null || t.start <= t.due) ? t.start : null;
    const row = { ...insert.row, notes: t.notes, startDate, estimateSeconds: t.estimateMinutes === null ? null : t.estimateMinutes * 60 };
    const taskWrites = made.writes.map((w) => (w === insert ? { ...insert, row } : w));
    writes.push(...taskWrites);
    events.push(...made.events);
    work = applyOptimistic(work, [], taskWrites, now);
    taskIds.set(t.key, row.id);
    if (parentId === null) roots.push(row.id);
    firstListId ??= String(row.listId);
  }
  return { writes, events, taskIds: [...taskIds.values()], roots, firstListId };
}

function savePlan(s: DataSnapshot, input: SavePlanInput, now: string, ids: IdGenerator): CommandResult {
  if (input.projects.some((p) => p.name.trim() === '') || input.lists.some((l) => l.name.trim() === '')) {
    throw new CommandRefusedError('name.empty');
  }
  const projects = makeProjects(s, input, now, ids);
  const lists = makeLists(s, input, projects, now, ids);
  const tasks = makeTasks(lists, input, now, ids);
  const tombstones: WriteOp[] = [
    ...tasks.roots.map((rootId): WriteOp => ({ kind: 'task.tombstoneSubtree', rootId })),
    ...lists.created.map((id): WriteOp => ({ kind: 'list.tombstone', id })),
    ...projects.created.map((id): WriteOp => ({ kind: 'project.tombstone', id })),
  ];
  return {
    patches: [],
    writes: [...projects.writes, ...lists.writes, ...tasks.writes],
    events: tasks.events,
    undo: { labelKey: 'ai.plan.saved', labelParams: { n: tasks.taskIds.length }, inverse: tombstones, fieldExpectations: [] },
    consequences: { projectIds: projects.created, listIds: lists.created, taskIds: tasks.taskIds, firstListId: tasks.firstListId },
  };
}

export const aiSavePlanCommand = define(aiCommandIds.savePlan, savePlanInputSchema, {
  run: savePlan,
  error: () => ({ key: 'ai.plan.saveFailed' }),
  undoIcon: () => 'tool.ai',
});
