// The rows of a list, the all view and a smart list, and the summary of one list.
import { listHeadOf } from './list-head';
import type { InstantInput, ZoneFn } from '../../core/calendar/zone';
import type { Quadrant } from '../../core/records/fields';
import type { Task } from '../../core/records/records';
import type { SmartListRules } from '../../core/records/smart-list-rules';
import { matchSmartList } from '../../core/smart-match';
import { hasQuickFilter, taskCountsOf, taskListModel, type ListViewState } from '../../core/task-list';
import { dueStateOf, quadrantOf, type CompareTitles, type DueState } from '../../core/tasks/due';
import { leavesUnder, liveChildrenOf } from '../../core/tasks/tree';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { lockedExcludedCount, projectScopeOf, quickAddTargetOf } from './read-queries';
import { listTasks, scopedRootTasks, viewIndex, visibleTasks } from './view-index';

export type OutlineRow = {
  readonly row: Task;
  readonly depth: number;
  readonly dueState: DueState | null;
  readonly quadrant: Quadrant | 'none';
  /** Over the leaves below; null without children. */
  readonly progress: { readonly done: number; readonly total: number } | null;
  readonly hasChildren: boolean;
  readonly expanded: boolean;
  readonly comments: number;
  readonly parentTitle?: string;
  readonly parentContext?: 'smart';
};

export type OutlineOptions = {
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
  readonly collapsed?: ReadonlySet<string>;
  readonly commentCounts?: ReadonlyMap<string, number>;
};

type KeptOutlineRow = { readonly row: OutlineRow; readonly now: InstantInput; readonly zone: ZoneFn | undefined };

// The last outline row of each task: a change that left the task, its place and its subtasks alone keeps it.
const keptOutlineRows = new WeakMap<Task, KeptOutlineRow>();

const sameOutlineRow = (a: OutlineRow, b: Omit<OutlineRow, 'dueState' | 'quadrant'>): boolean =>
  a.depth === b.depth && a.hasChildren === b.hasChildren && a.expanded === b.expanded && a.comments === b.comments &&
  (a.progress === b.progress || (a.progress !== null && b.progress !== null && a.progress.done === b.progress.done && a.progress.total === b.progress.total));

/** Each root followed depth first by its expanded descendants; a stored cycle is walked once. */
export function outlineRows(
  roots: readonly Task[],
  all: readonly Task[],
  shown: ReadonlySet<string> | null,
  options: OutlineOptions,
): OutlineRow[] {
  const out: OutlineRow[] = [];
  const seen = new Set<string>();
  const visit = (task: Task, depth: number) => {
    if (seen.has(task.id)) return;
    seen.add(task.id);
    const children = liveChildrenOf(all, task.id);
    const hasChildren = children.length > 0;
    const expanded = hasChildren && !(options.collapsed?.has(task.id) ?? false);
    const leaves = hasChildren ? leavesUnder(all, task.id) : [];
    const facts = {
      row: task,
      depth,
      progress: hasChildren ? { done: leaves.filter((t) => t.status === 'done').length, total: leaves.length } : null,
      hasChildren,
      expanded,
      comments: options.commentCounts?.get(task.id) ?? 0,
    };
    const kept = keptOutlineRows.get(task);
    if (kept !== undefined && kept.now === options.now && kept.zone === options.zone && sameOutlineRow(kept.row, facts)) out.push(kept.row);
    else {
      const row: OutlineRow = {
        ...facts,
        dueState: task.status === 'done' ? 'done' : dueStateOf(task, options.now, options.zone),
        quadrant: quadrantOf(task.importance, task.urgency) ?? 'none',
      };
      keptOutlineRows.set(task, { row, now: options.now, zone: options.zone });
      out.push(row);
    }
    if (!expanded) return;
    for (const child of children) if (shown === null || shown.has(child.id)) visit(child, depth + 1);
  };
  for (const root of roots) visit(root, 0);
  return out;
}

export type ListQueryBase = OutlineOptions & {
  readonly model: WorkspaceModel;
  readonly view: ListViewState;
  readonly scope: string | null;
  readonly compareTitles: CompareTitles;
};

/** Root tasks of a list in the list's own order, falling back to the task's order. */
export function listRoots(model: WorkspaceModel, listId: string): Task[] {
  const order = model.taskOrderByList.get(listId);
  const roots = listTasks(model, listId)
    .filter((r) => r.task.parentId === null)
    .map((r) => r.task);
  return roots
    .map((task, at) => ({ task, at, key: order?.get(task.id) ?? task.order }))
    .sort((a, b) => a.key - b.key || a.at - b.at)
    .map((k) => k.task);
}

function scopeEntry(model: WorkspaceModel, scope: string | null) {
  const project = scope === null ? undefined : model.projects.find((p) => p.project.id === scope);
  return project === undefined ? null : { id: project.project.id, name: project.project.name };
}

function listedRows(roots: readonly Task[], input: ListQueryBase) {
  const all = visibleTasks(input.model);
  const list = taskListModel(roots, all, input.view, input);
  const open = outlineRows(list.open, all, list.shown, input);
  const done = list.state === 'expanded' ? outlineRows(list.done, all, list.shown, input) : [];
  return {
    list,
    open,
    done,
    doneCount: list.done.length,
    doneState: list.state,
    hiddenCount: list.hiddenCount,
    searching: input.view.query.trim() !== '',
    filtering: hasQuickFilter(input.view.filter),
    sorted: input.view.sort !== 'manual',
    reorderable: list.reorderable,
    sort: input.view.sort,
  };
}

export function listSummaryModel(input: ListQueryBase & { readonly listId: string }) {
  const { model, listId, scope } = input;
  const head = listHeadOf(model, listId);
  if (head.kind === 'missing') return head;
  if (head.kind === 'locked') return { ...head, scope };
  const projectIds = model.lists.find((l) => l.list.id === listId)?.projectIds ?? [];
  const facts = viewIndex(model, input).get(listId);
  const { shares } = model.access;
  const { list: _list, ...rows } = listedRows(listRoots(model, listId), input);
  return {
    ...head,
    scope: scopeEntry(model, scope),
    counts: { open: facts?.open ?? 0, done: facts?.done ?? 0, points: facts?.openPoints ?? 0 },
    shared: shares.listRole.has(listId) || projectIds.some((p) => shares.projectRole.has(p)),
    ...rows,
  };
}

export type ListViewInput = ListQueryBase & {
  /** "all" or a smart list id. */
  readonly listId: string;
  readonly smartLists: readonly { readonly id: string; readonly name: string; readonly rules: SmartListRules; readonly deletedAt?: string | null }[];
  readonly qaListId: string | null;
};

function smartListView(input: ListViewInput, smart: ListViewInput['smartLists'][number]) {
  const { model } = input;
  const all = visibleTasks(model);
  const matches = matchSmartList(all, smart.rules, { scope: projectScopeOf(model, input.scope), now: input.now, zone: input.zone });
  const matched = new Set(matches.map((m) => m.task.id));
  const parentOf = new Map(matches.map((m) => [m.task.id, m.parent]));
  // A match under a task that is not itself listed names its parent.
  const withParent = (row: OutlineRow): OutlineRow => {
    const parent = row.depth === 0 ? parentOf.get(row.row.id) : null;
    return parent && !matched.has(parent.id) ? { ...row, parentTitle: parent.title, parentContext: 'smart' } : row;
  };
  const rows = listedRows(matches.map((m) => m.task), input);
  const leaves = taskCountsOf(matches.map((m) => m.task), all, input);
  const { list: _list, ...rest } = rows;
  return {
    kind: 'smart' as const,
    listId: smart.id,
    name: smart.name,
    ...rest,
    open: rows.open.map(withParent),
    done: rows.done.map(withParent),
    counts: { open: leaves.open, done: leaves.done, points: leaves.openPoints },
    lockedExcluded: lockedExcludedCount(model, input.scope),
    qaTarget: quickAddTargetOf(input),
    rules: smart.rules,
  };
}

function allView(input: ListViewInput) {
  const { model, scope } = input;
  const scoped = projectScopeOf(model, scope);
  const inScope = (listId: string) => scoped === null || scoped.projectsOf(listId).includes(scoped.projectId);
  const index = viewIndex(model, input);
  const roots = model.tasks
    .filter((r) => r.task.parentId === null && (scoped === null || r.listIds.some(inScope)))
    .map((r) => r.task);
  const facts = scopedRootTasks(model, input, scope);
  const common = {
    kind: 'all' as const,
    listId: 'all',
    counts: { open: facts.open, done: facts.done, points: facts.openPoints },
    scopedEmpty: scope !== null && roots.length === 0,
    lockedExcluded: lockedExcludedCount(model, scope),
    qaTarget: quickAddTargetOf(input),
    sort: input.view.sort,
  };
  if (input.view.sort !== 'manual') {
    const { list: _list, ...rows } = listedRows(roots, input);
    return { ...common, ...rows, groups: null };
  }
  const groups = model.lists
    .filter((l) => !l.hidden && !l.unlisted && inScope(l.list.id))
    .map((l) => {
      const { open, done } = listedRows(listRoots(model, l.list.id), input);
      return { listId: l.list.id, name: l.list.title, color: l.list.color, open: index.get(l.list.id)?.open ?? 0, rows: [...open, ...done] };
    });
  return { ...common, groups };
}

/** The smart list of that id unless it was deleted. */
export function liveSmartList<S extends { readonly id: string; readonly deletedAt?: string | null }>(smartLists: readonly S[], id: string): S | undefined {
  return smartLists.find((s) => s.id === id && (s.deletedAt ?? null) === null);
}

export function listViewModel(input: ListViewInput) {
  if (input.listId === 'all') return allView(input);
  const smart = liveSmartList(input.smartLists, input.listId);
  if (smart === undefined) return { kind: 'gone' as const, listId: input.listId };
  return smartListView(input, smart);
}
