// What each level of the compact window's drill-down shows: projects, a
// project's lists, a list's open tasks, or one task with its subtasks.
import type { ListEntry, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { roleOfList } from '../../core/access/share-index';
import type { InstantInput } from '../../core/calendar/zone';
import type { ListTreeRow } from '../list/list-tree';
import { ALL, type DrillPlace } from './drill-place';
import { listRoots } from './list-queries';
import { taskCardOf, type CardFacts } from './task-card';
import { taskWindowState, type GoneKind, type LastRow } from './task-window-state';
import { rowsById, viewIndex } from './view-index';

type Named = { readonly id: string; readonly name: string; readonly color: string | null; readonly locked: boolean; readonly count: number | null };

export type DrillModel =
  | { readonly kind: 'projects'; readonly allCount: number; readonly projects: readonly Named[] }
  | { readonly kind: 'removed' }
  | { readonly kind: 'locked' }
  | { readonly kind: 'lists'; readonly project: string; readonly projectName: string | null; readonly lists: readonly Named[] }
  | {
    readonly kind: 'tasks'; readonly project: string; readonly list: string; readonly projectName: string | null; readonly listName: string | null;
    readonly rows: readonly ListTreeRow[]; readonly hiddenLists: number; readonly target: string | null;
  }
  | { readonly kind: 'taskGone'; readonly gone: GoneKind; readonly taskId: string }
  | { readonly kind: 'task'; readonly row: ListTreeRow; readonly parentTitle: string | null; readonly children: readonly ListTreeRow[] };

export type DrillInput = {
  readonly model: WorkspaceModel;
  readonly now: InstantInput;
  /** For the task level: the window's panel state ("loading", "offline", a gone kind) and last known row. */
  readonly state?: string | null;
  readonly last?: LastRow | null;
  /** The running timer and other row facts beyond the model. */
  readonly facts?: CardFacts;
};

const byListOrder = (a: ListEntry, b: ListEntry) => a.list.order - b.list.order || (a.list.id < b.list.id ? -1 : 1);
const listed = (model: WorkspaceModel) => model.lists.filter((l) => !l.unlisted).sort(byListOrder);
const projectsInOrder = (model: WorkspaceModel) =>
  [...model.projects].sort((a, b) => a.project.order - b.project.order || (a.project.id < b.project.id ? -1 : 1));
const editable = (model: WorkspaceModel, listId: string) => roleOfList(listId, model.access.shares) !== 'viewer';

const named = (input: DrillInput, l: ListEntry): Named => ({
  id: l.list.id, name: l.list.title, color: l.list.color, locked: l.hidden,
  count: l.hidden ? null : (viewIndex(input.model, { now: input.now }).get(l.list.id)?.open ?? 0),
});

function listsOf(model: WorkspaceModel, project: string): ListEntry[] {
  return listed(model).filter((l) => project === ALL || l.projectIds.includes(project));
}

/** Everything: each visible project's lists in project order, then the remaining listed lists, each once. */
function listsOfEverything(model: WorkspaceModel): ListEntry[] {
  const out = new Map<string, ListEntry>();
  for (const p of projectsInOrder(model)) if (!p.hidden) for (const l of listsOf(model, p.project.id)) if (!out.has(l.list.id)) out.set(l.list.id, l);
  for (const l of listed(model)) if (!out.has(l.list.id)) out.set(l.list.id, l);
  return [...out.values()];
}

function projectsLevel(model: WorkspaceModel): DrillModel {
  const projects = projectsInOrder(model).map((p) => ({
    id: p.project.id, name: p.project.name, color: p.project.color, locked: p.hidden,
    count: p.hidden ? null : listsOf(model, p.project.id).length,
  }));
  return { kind: 'projects', allCount: listed(model).filter((l) => !l.hidden).length, projects };
}

function projectName(model: WorkspaceModel, project: string): string | null | 'removed' | 'locked' {
  if (project === ALL) return null;
  const entry = model.projects.find((p) => p.project.id === project);
  if (entry === undefined) return 'removed';
  return entry.hidden ? 'locked' : entry.project.name;
}

function listsLevel(input: DrillInput, project: string): DrillModel {
  const name = projectName(input.model, project);
  if (name === 'removed' || name === 'locked') return { kind: name };
  return { kind: 'lists', project, projectName: name, lists: listsOf(input.model, project).map((l) => named(input, l)) };
}

function openRows(input: DrillInput, listId: string, taken: Set<string>): ListTreeRow[] {
  const rows = rowsById(input.model);
  const out: ListTreeRow[] = [];
  for (const task of listRoots(input.model, listId)) {
    const row = rows.get(task.id);
    if (!row || task.status === 'done' || taken.has(task.id)) continue;
    taken.add(task.id);
    out.push({ task: taskCardOf(row, input), depth: 0, parentId: null, expanded: false });
  }
  return out;
}

function tasksLevel(input: DrillInput, project: string, list: string): DrillModel {
  const { model } = input;
  const pName = projectName(model, project);
  const entry = list === ALL ? null : model.lists.find((l) => l.list.id === list);
  if (pName === 'locked' || entry?.hidden || entry?.unlisted) return { kind: 'locked' };
  if (pName === 'removed' || entry === undefined) return { kind: 'removed' };
  if (entry !== null) {
    const rows = openRows(input, list, new Set());
    return { kind: 'tasks', project, list, projectName: pName, listName: entry.list.title, rows, hiddenLists: 0, target: editable(model, list) ? list : null };
  }
  const lists = project === ALL ? listsOfEverything(model) : listsOf(model, project);
  const visible = lists.filter((l) => !l.hidden);
  const taken = new Set<string>();
  const rows = visible.flatMap((l) => openRows(input, l.list.id, taken));
  const writable = visible.filter((l) => editable(model, l.list.id));
  const target = writable.find((l) => l.list.isDefault) ?? [...writable].sort(byListOrder)[0];
  return { kind: 'tasks', project, list, projectName: pName, listName: null, rows, hiddenLists: lists.length - visible.length, target: target?.list.id ?? null };
}

const GONE: ReadonlySet<string> = new Set(['deleted', 'locked', 'noaccess', 'notfound']);

function taskLevel(input: DrillInput, project: string, list: string, taskId: string): DrillModel {
  const { model } = input;
  const entry = list === ALL ? null : model.lists.find((l) => l.list.id === list);
  if (projectName(model, project) === 'locked' || entry?.hidden) return { kind: 'locked' };
  const state = input.state ?? null;
  if (state === 'loading' || state === 'offline') return { kind: 'taskGone', gone: 'notfound', taskId };
  const shown = taskWindowState({ model, taskId, given: state !== null && GONE.has(state) ? (state as GoneKind) : null, last: input.last });
  if (shown.kind !== 'editor') return { kind: 'taskGone', gone: shown.kind, taskId };
  const rows = rowsById(model);
  const row = rows.get(taskId);
  const firstList = row ? (model.rootListIds.get(row.rootId)?.[0] ?? rows.get(row.rootId)?.task.listId) : undefined;
  if (!row || firstList === undefined || !model.taskOrderByList.get(firstList)?.has(row.rootId)) return { kind: 'taskGone', gone: 'notfound', taskId };
  const card = (id: string, depth: number): ListTreeRow | null => {
    const r = rows.get(id);
    return r ? { task: taskCardOf(r, input), depth, parentId: r.task.parentId, expanded: false } : null;
  };
  const children = model.tasks.filter((r) => r.task.parentId === taskId).sort((a, b) => a.task.order - b.task.order)
    .map((r) => card(r.task.id, 0)).filter((r): r is ListTreeRow => r !== null);
  const parentId = row.task.parentId;
  // The row was found just above, so its card exists.
  return { kind: 'task', row: card(taskId, 0) as ListTreeRow, parentTitle: parentId === null ? null : (rows.get(parentId)?.task.title ?? null), children };
}

export function drillModel(input: DrillInput, place: DrillPlace): DrillModel {
  switch (place.level) {
    case 'projects': return projectsLevel(input.model);
    case 'lists': return listsLevel(input, place.project);
    case 'tasks': return tasksLevel(input, place.project, place.list);
    case 'task': return taskLevel(input, place.project, place.list, place.task);
  }
}
