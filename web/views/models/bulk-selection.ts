// What a multi-selection covers: marks per row, counts, and the rows the
// user may change, with parents and subtrees kept consistent.
import { canWrite } from '../../core/access/access';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { listTasks, rowsById } from './view-index';

export type SelectionMark = 'true' | 'false' | 'mixed';

type TreeRow = { readonly id: string; readonly parentId: string | null };
type Counts = { total: number; selected: number };

function childrenByParent(rows: readonly TreeRow[]): Map<string, string[]> {
  const out = new Map<string, string[]>();
  for (const row of rows) {
    if (row.parentId === null) continue;
    const kids = out.get(row.parentId);
    if (kids === undefined) out.set(row.parentId, [row.id]);
    else kids.push(row.id);
  }
  return out;
}

function isCleanTree(rows: readonly TreeRow[]): boolean {
  const parentOf = new Map<string, string | null>();
  for (const row of rows) {
    if (parentOf.has(row.id)) return false;
    parentOf.set(row.id, row.parentId);
  }
  const settled = new Set<string>();
  for (const row of rows) {
    const path = new Set<string>();
    let id: string | null = row.id;
    while (id !== null && parentOf.has(id) && !settled.has(id)) {
      if (path.has(id)) return false;
      path.add(id);
      id = parentOf.get(id) ?? null;
    }
    for (const p of path) settled.add(p);
  }
  return true;
}

// Bottom-up counts over a tree known to be free of repeats and cycles.
function treeCounts(rows: readonly TreeRow[], kids: Map<string, string[]>, selection: ReadonlySet<string>): Map<string, Counts> {
  const counts = new Map<string, Counts>();
  const order: string[] = [];
  const known = new Set(rows.map((r) => r.id));
  const stack = rows.filter((r) => r.parentId === null || !known.has(r.parentId)).map((r) => r.id);
  while (stack.length > 0) {
    const id = stack.pop() as string; // the loop runs only while the stack has ids
    order.push(id);
    for (const child of kids.get(id) ?? []) stack.push(child);
  }
  for (const id of order.reverse()) {
    const own: Counts = { total: 0, selected: 0 };
    for (const child of kids.get(id) ?? []) {
      const c = counts.get(child) ?? { total: 0, selected: 0 };
      own.total += 1 + c.total;
      own.selected += (selection.has(child) ? 1 : 0) + c.selected;
    }
    counts.set(id, own);
  }
  return counts;
}

function scanCounts(rows: readonly TreeRow[], kids: Map<string, string[]>, selection: ReadonlySet<string>): Map<string, Counts> {
  const counts = new Map<string, Counts>();
  for (const row of rows) {
    const seen = new Set<string>([row.id]);
    const stack = [...(kids.get(row.id) ?? [])];
    const c: Counts = { total: 0, selected: 0 };
    while (stack.length > 0) {
      const id = stack.pop() as string; // the loop runs only while the stack has ids
      if (seen.has(id)) continue;
      seen.add(id);
      c.total += 1;
      if (selection.has(id)) c.selected += 1;
      stack.push(...(kids.get(id) ?? []));
    }
    counts.set(row.id, c);
  }
  return counts;
}

const marksMemo = new WeakMap<readonly TreeRow[], WeakMap<ReadonlySet<string>, ReadonlyMap<string, SelectionMark>>>();

export function selectionMarks(rows: readonly TreeRow[], selection: ReadonlySet<string>): ReadonlyMap<string, SelectionMark> {
  let bySelection = marksMemo.get(rows);
  const cached = bySelection?.get(selection);
  if (cached !== undefined) return cached;
  const kids = childrenByParent(rows);
  const counts = isCleanTree(rows) ? treeCounts(rows, kids, selection) : scanCounts(rows, kids, selection);
  const marks = new Map<string, SelectionMark>();
  for (const row of rows) {
    const c = counts.get(row.id) ?? { total: 0, selected: 0 };
    const mixed = c.total > 0 && c.selected > 0 && c.selected < c.total;
    marks.set(row.id, mixed ? 'mixed' : selection.has(row.id) ? 'true' : 'false');
  }
  if (bySelection === undefined) marksMemo.set(rows, (bySelection = new WeakMap()));
  bySelection.set(selection, marks);
  return marks;
}

const writable = (row: TaskRow) => canWrite(row.access).ok;

const taskRowsMemo = new WeakMap<WorkspaceModel, TreeRow[]>();
function treeRowsOf(model: WorkspaceModel): TreeRow[] {
  let rows = taskRowsMemo.get(model);
  if (rows === undefined) taskRowsMemo.set(model, (rows = model.tasks.map((r) => r.task)));
  return rows;
}

export type BulkSelectionModel = {
  readonly count: number;
  readonly openCount: number;
  readonly doneCount: number;
  readonly allSelected: boolean;
  readonly selectedIds: readonly string[];
  readonly editableIds: readonly string[];
  readonly failedIds: readonly string[];
  readonly marks: ReadonlyMap<string, SelectionMark>;
};

export function bulkSelectionModel(input: {
  model: WorkspaceModel;
  selection: ReadonlySet<string>;
  visibleIds?: readonly string[];
}): BulkSelectionModel {
  const { model, selection } = input;
  const rows = rowsById(model);
  const selected = model.tasks.filter((r) => selection.has(r.task.id));
  const visible = (input.visibleIds ?? model.tasks.map((r) => r.task.id))
    .map((id) => rows.get(id))
    .filter((r): r is TaskRow => r !== undefined && writable(r));
  return {
    count: selected.length,
    openCount: selected.filter((r) => r.task.status !== 'done').length,
    doneCount: selected.filter((r) => r.task.status === 'done').length,
    allSelected: visible.length > 0 && visible.every((r) => selection.has(r.task.id)),
    selectedIds: selected.map((r) => r.task.id),
    editableIds: selected.filter(writable).map((r) => r.task.id),
    failedIds: selected.filter((r) => !writable(r)).map((r) => r.task.id),
    // Walked over every row, so only when read: the selection bar reads the counts alone.
    get marks() {
      return selectionMarks(treeRowsOf(model), selection);
    },
  };
}

/** Ids a selection may cover in a list ("all" for every list): roots in row order, each followed by its subtree. */
export function bulkTargetIdsOf(model: WorkspaceModel, listId: string, hideDone: boolean): string[] {
  const inAll = listId === 'all';
  const rows = (inAll ? model.tasks : listTasks(model, listId)).filter(
    (r) => (inAll || writable(r)) && (!hideDone || r.task.status !== 'done'),
  );
  const kept = new Set(rows.map((r) => r.task.id));
  const kids = childrenByParent(rows.map((r) => r.task));
  const out: string[] = [];
  const seen = new Set<string>();
  const walk = (id: string) => {
    if (seen.has(id)) return;
    seen.add(id);
    out.push(id);
    for (const child of kids.get(id) ?? []) walk(child);
  };
  for (const row of rows) if (row.task.parentId === null || !kept.has(row.task.parentId)) walk(row.task.id);
  return out;
}

function subtreeIds(model: WorkspaceModel, taskId: string, onlyWritable: boolean): string[] {
  const kids = childrenByParent(treeRowsOf(model));
  const rows = rowsById(model);
  const out: string[] = [];
  const seen = new Set<string>();
  const stack = [taskId];
  while (stack.length > 0) {
    const id = stack.pop() as string; // the loop runs only while the stack has ids
    if (seen.has(id)) continue;
    seen.add(id);
    const row = rows.get(id);
    if (row !== undefined && (!onlyWritable || writable(row))) out.push(id);
    stack.push(...(kids.get(id) ?? []));
  }
  return out;
}

export type ToggleRequest = {
  readonly listId: string;
  readonly taskId: string;
  readonly range: boolean;
  readonly visibleIds: readonly string[];
  readonly anchorId: string | null;
};

/** The selection after a click on a row; null when the click changes nothing. */
export function toggledSelection(
  model: WorkspaceModel,
  selection: ReadonlySet<string>,
  request: ToggleRequest,
): Set<string> | null {
  const inAll = request.listId === 'all';
  const row = rowsById(model).get(request.taskId);
  if (row === undefined || (!inAll && !writable(row))) return null;
  const next = new Set(selection);
  const { visibleIds, anchorId, taskId } = request;
  const from = anchorId === null ? -1 : visibleIds.indexOf(anchorId);
  const to = visibleIds.indexOf(taskId);
  if (request.range && from >= 0 && to >= 0) {
    for (const id of visibleIds.slice(Math.min(from, to), Math.max(from, to) + 1)) next.add(id);
    return next;
  }
  const ids = subtreeIds(model, taskId, !inAll);
  if (selection.has(taskId)) for (const id of ids) next.delete(id);
  else for (const id of ids) next.add(id);
  return next;
}

/** Select every given id, or clear them when all already are. */
export function selectAllOf(selection: ReadonlySet<string>, ids: readonly string[]): Set<string> {
  const next = new Set(selection);
  if (ids.every((id) => selection.has(id))) for (const id of ids) next.delete(id);
  else for (const id of ids) next.add(id);
  return next;
}
