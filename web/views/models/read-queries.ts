// Small queries over the workspace model: the facts of one task, project
// scopes, view populations, the state a view frame shows, quick-add
// targets, the project picker and the sort preferences of list views.
import { roleOfList } from '../../core/access/share-index';
import type { InstantInput, ZoneFn } from '../../core/calendar/zone';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { isSortMode, type SortMode } from '../../core/task-list';
import { dueDateOf, dueStateOf } from '../../core/tasks/due';
import type { ProjectScope } from '../../core/tasks/scope';
import { inProjectScope } from '../../core/tasks/scope';
import { liveChildrenOf } from '../../core/tasks/tree';
import type { DeviceStorage } from '../../store/device-storage';
import { readViewPrefs, writeViewPrefs } from '../../store/view-prefs';
import { colourSlot, type ColourSlot } from './colour-slot';
import { cardStatusOf, type CardStatus } from './task-card';
import { rowsById, visibleTasks } from './view-index';

export type Crumb = { readonly kind: 'project' | 'list' | 'parent'; readonly id: string; readonly name: string };

export type TaskFacts = {
  readonly id: string;
  readonly title: string;
  readonly status: CardStatus;
  readonly autoComplete: boolean;
  /** Over the direct children; null without children. */
  readonly progress: { readonly done: number; readonly total: number } | null;
  readonly parent: { readonly id: string; readonly title: string } | null;
  readonly crumbs: readonly Crumb[];
  readonly readonly: boolean;
};

function crumbsOf(model: WorkspaceModel, row: TaskRow, parent: TaskRow | undefined): Crumb[] {
  const crumbs: Crumb[] = [];
  const list = model.lists.find((l) => l.list.id === row.listIds[0]);
  if (list !== undefined) {
    const project = model.projects.find((p) => p.project.id === list.projectIds[0]);
    if (project !== undefined && !project.hidden) crumbs.push({ kind: 'project', id: project.project.id, name: project.project.name });
    crumbs.push({ kind: 'list', id: list.list.id, name: list.list.title });
  }
  if (parent !== undefined) crumbs.push({ kind: 'parent', id: parent.task.id, name: parent.task.title });
  return crumbs;
}

export function taskLookup({ model }: { model: WorkspaceModel }): { task(id: string): TaskFacts | null } {
  const memo = new Map<string, TaskFacts | null>();
  const rows = rowsById(model);
  const compute = (id: string): TaskFacts | null => {
    const row = rows.get(id);
    if (row === undefined) return null;
    const { task } = row;
    const children = liveChildrenOf(visibleTasks(model), id);
    const parent = task.parentId === null ? undefined : rows.get(task.parentId);
    return {
      id,
      title: task.title,
      status: cardStatusOf(task.status),
      autoComplete: task.autoComplete,
      progress: children.length === 0 ? null : { done: children.filter((c) => c.status === 'done').length, total: children.length },
      parent: parent === undefined ? null : { id: parent.task.id, title: parent.task.title },
      crumbs: crumbsOf(model, row, parent),
      readonly: row.access === 'viewer',
    };
  };
  return {
    task(id) {
      if (!memo.has(id)) memo.set(id, compute(id));
      return memo.get(id) ?? null;
    },
  };
}

/** A project's scope over the model's task rows; null without a project. */
export function projectScopeOf(model: WorkspaceModel, projectId: string | null | undefined): ProjectScope {
  if (projectId === null || projectId === undefined) return null;
  const rows = rowsById(model);
  const projects = new Map(model.lists.map((l) => [l.list.id, l.projectIds]));
  return {
    projectId,
    listsOf: (taskId) => rows.get(taskId)?.listIds ?? [],
    projectsOf: (listId) => projects.get(listId) ?? [],
  };
}

const inScope = (row: TaskRow, scope: ProjectScope) => inProjectScope(row.rootId, scope);

/** Open tasks in scope; subtasks count only when they have a due date. */
export function openCountInScope(model: WorkspaceModel, projectId: string | null): number {
  const scope = projectScopeOf(model, projectId);
  return model.tasks.filter(
    (r) => r.task.status !== 'done' && (r.task.parentId === null || dueDateOf(r.task) !== null) && inScope(r, scope),
  ).length;
}

export type Population = { readonly any: boolean; readonly inScope: boolean };

export function populationOf(model: WorkspaceModel, projectId: string | null): Population {
  const any = model.tasks.length > 0 || model.lists.some((l) => l.hidden) || model.projects.some((p) => p.hidden);
  if (projectId === null) return { any, inScope: any };
  const scope = projectScopeOf(model, projectId);
  return { any, inScope: model.tasks.some((r) => inScope(r, scope)) };
}

export const workspaceViewIds = Object.freeze(['upcoming', 'calendar', 'board', 'timeline', 'matrix', 'dashboard', 'activity'] as const);

export type PopulationView = 'upcoming' | 'calendar' | 'board' | 'timeline' | 'matrix' | 'dashboardNow' | 'dashboard';

const populationKind = {
  upcoming: 'upcoming', calendar: 'dated', board: 'topLevel', timeline: 'topLevel',
  matrix: 'topLevel', dashboardNow: 'topLevel', dashboard: 'leaf',
} as const;

export type PopulationInput = { model: WorkspaceModel; now: InstantInput; zone?: ZoneFn; scope: string | null };

/** The tasks a view covers, each once, with how many are open and overdue. */
export function viewPopulation(view: PopulationView, input: PopulationInput): { ids: string[]; open: number; overdue: number } {
  const { model, now, zone } = input;
  const scope = projectScopeOf(model, input.scope);
  const tasks = visibleTasks(model);
  const covers: (row: TaskRow) => boolean = {
    upcoming: (r: TaskRow) => r.task.status !== 'done' && (r.task.parentId === null || dueDateOf(r.task) !== null),
    dated: (r: TaskRow) => dueDateOf(r.task) !== null,
    topLevel: (r: TaskRow) => r.task.parentId === null,
    leaf: (r: TaskRow) => liveChildrenOf(tasks, r.task.id).length === 0,
  }[populationKind[view]];
  const ids: string[] = [];
  let open = 0;
  let overdue = 0;
  for (const row of model.tasks) {
    if (!covers(row) || !inScope(row, scope)) continue;
    ids.push(row.task.id);
    if (row.task.status !== 'done') open += 1;
    if (dueStateOf(row.task, now, zone) === 'overdue') overdue += 1;
  }
  return { ids, open, overdue };
}

export type ViewState = 'lockedScope' | 'error' | 'loading' | 'pending' | 'filteredEmpty' | 'content' | 'scopedEmpty' | 'empty';

export function viewStateOf(input: {
  lockedScope: boolean;
  read: string;
  skeleton: boolean;
  population: Population;
  filteredOut: boolean;
}): ViewState {
  if (input.lockedScope) return 'lockedScope';
  if (input.read === 'error') return 'error';
  if (input.read === 'pending') return input.skeleton ? 'loading' : 'pending';
  if (input.filteredOut) return 'filteredEmpty';
  if (input.population.inScope) return 'content';
  return input.population.any ? 'scopedEmpty' : 'empty';
}

/** Lists the lock hides; with a scope only those of its project. */
export function lockedExcludedCount(model: WorkspaceModel, projectId: string | null): number {
  return model.lists.filter((l) => l.hidden && (projectId === null || l.projectIds.includes(projectId))).length;
}

/** The lists quick add may target in a scope: shown, listed and not view-only. */
function quickAddLists({ model, scope }: { model: WorkspaceModel; scope: string | null }) {
  return model.lists.filter(
    (l) =>
      !l.hidden && !l.unlisted && (scope === null || l.projectIds.includes(scope)) &&
      roleOfList(l.list.id, model.access.shares) !== 'viewer',
  );
}

/** The quick-add target's choices, as its list picker offers them. */
export function quickAddChoicesOf(input: { model: WorkspaceModel; scope: string | null }): { id: string; name: string; slot: ColourSlot }[] {
  return quickAddLists(input).map((l) => ({ id: l.list.id, name: l.list.title, slot: colourSlot(l.list.color) }));
}

export function quickAddTargetOf(input: {
  model: WorkspaceModel;
  scope: string | null;
  qaListId: string | null;
}): { id: string; name: string } | null {
  const usable = quickAddLists(input);
  const pick =
    usable.find((l) => l.list.id === input.qaListId) ?? usable.find((l) => l.list.isDefault) ?? usable[0];
  return pick === undefined ? null : { id: pick.list.id, name: pick.list.title };
}

export function projectPickerModel({ model }: { model: WorkspaceModel }): {
  projects: { id: string; name: string; slot: ColourSlot; locked: boolean }[];
  anyLocked: boolean;
} {
  return {
    projects: model.projects.map((p) => ({ id: p.project.id, name: p.project.name, slot: colourSlot(p.project.color), locked: p.hidden })),
    anyLocked: model.lists.some((l) => l.hidden) || model.projects.some((p) => p.hidden),
  };
}

/** The preference key of a list view: the all view, a smart list or a list. */
export function viewPrefsKey(listId: string, kind: 'list' | 'smart' = 'list'): string {
  if (listId === 'all') return 'workspace:all';
  return kind === 'smart' ? `workspace:smart:${listId}` : `workspace:list:${listId}`;
}

export type ListViewPrefs = { readonly sort: SortMode; readonly hideDone: boolean };

export function readListViewPrefs(storage: DeviceStorage, sourceId: string, listId: string, kind: 'list' | 'smart' = 'list'): ListViewPrefs {
  const stored = readViewPrefs(storage, sourceId, viewPrefsKey(listId, kind));
  return { sort: isSortMode(stored.sort) ? stored.sort : 'manual', hideDone: stored.hideDone === true };
}

export function saveListViewPrefs(
  storage: DeviceStorage,
  sourceId: string,
  listId: string,
  prefs: ListViewPrefs,
  kind: 'list' | 'smart' = 'list',
): boolean {
  return writeViewPrefs(storage, sourceId, viewPrefsKey(listId, kind), { sort: prefs.sort, hideDone: prefs.hideDone });
}
