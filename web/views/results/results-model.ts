// What the results page draws: the header facts of "All lists" or a smart
// list, its body as list groups or one flat outline, the rows it draws (the
// rows a selection may cover) and which empty state it shows.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { Task } from '../../core/records/records';
import { listTreeModel, treeRowsOf, type ListTreeModel, type ListTreeRow } from '../list/list-tree';
import type { TaskListBodyModel } from '../list/TaskListBody';
import type { CardFacts } from '../models/task-card';
import { colourSlot, type ColourSlot } from '../models/colour-slot';
import { listViewModel, type ListViewInput, type OutlineRow } from '../models/list-queries';
import { visibleTasks } from '../models/view-index';

export type ResultsInput = ListViewInput & {
  readonly collapsedGroups: ReadonlySet<string>;
  readonly facts?: CardFacts;
};

export type ResultsGroup = {
  readonly listId: string;
  readonly name: string;
  readonly slot: ColourSlot;
  readonly open: number;
  readonly collapsed: boolean;
  readonly tree: ListTreeModel;
};

export type ResultsBody =
  | { readonly kind: 'groups'; readonly groups: readonly ResultsGroup[] }
  | { readonly kind: 'flat'; readonly tree: TaskListBodyModel };

export type ResultsEmpty = 'allDone' | 'filtered' | 'noMatch' | 'scoped' | 'empty' | null;

type Head = Exclude<ReturnType<typeof listViewModel>, { kind: 'gone' }>;

export type ResultsPageModel =
  | { readonly kind: 'gone'; readonly listId: string }
  | {
    readonly kind: 'all' | 'smart';
    readonly head: Head;
    readonly body: ResultsBody;
    /** Every row the page lists under its search, filters and collapse, in order. */
    readonly drawnIds: readonly string[];
    readonly openRows: number;
    readonly doneRows: number;
    readonly empty: ResultsEmpty;
    readonly reorderable: boolean;
    readonly searching: boolean;
    readonly filtering: boolean;
    /** Tasks the search or filters leave out. */
    readonly hiddenCount: number;
  };

function flatTree(open: readonly ListTreeRow[], done: readonly ListTreeRow[], doneCount: number): TaskListBodyModel {
  return { open, done, doneCount, firstOpenId: open[0]?.task.id ?? null, order: [...open, ...done].map((r) => r.task.id) };
}

/** A smart list's root rows name no parent: their parents are not on the page. */
function smartRows(rows: readonly OutlineRow[], model: WorkspaceModel, input: ResultsInput): ListTreeRow[] {
  return treeRowsOf(rows, model, { ...input, listId: '' }).map((r) => (r.depth === 0 ? { ...r, parentId: null } : r));
}

function emptyOf(kind: 'all' | 'smart', f: { open: number; done: number; searching: boolean; filtering: boolean; scopedEmpty: boolean }): ResultsEmpty {
  if (f.open > 0) return null;
  if (f.done > 0 && !f.searching && !f.filtering) return 'allDone';
  if (f.searching || f.filtering) return 'filtered';
  if (kind === 'smart') return 'noMatch';
  return f.scopedEmpty ? 'scoped' : 'empty';
}

export function resultsPageModel(input: ResultsInput): ResultsPageModel {
  const head = listViewModel(input);
  if (head.kind === 'gone') return head;
  const { model } = input;
  const searching = input.view.query.trim() !== '';
  const filtering = input.view.filter.prio.length > 0 || input.view.filter.due.length > 0;
  if (head.kind === 'all' && head.groups !== null) {
    const groups = head.groups.map((g): ResultsGroup => ({
      listId: g.listId, name: g.name, slot: colourSlot(g.color), open: g.open,
      collapsed: input.collapsedGroups.has(g.listId),
      tree: listTreeModel({ ...input, listId: g.listId }),
    }));
    const doneShown = input.view.doneExpanded === true;
    const drawnIds = groups.flatMap((g) => (g.collapsed ? [] : [...g.tree.open, ...(doneShown ? g.tree.done : [])].map((r) => r.task.id)));
    const openRows = groups.reduce((n, g) => n + g.tree.open.length, 0);
    // The flat outline counts each root once, whichever lists hold it.
    const flat = searching || filtering ? listViewModel({ ...input, view: { ...input.view, sort: 'title' } }) : null;
    const hiddenCount = flat !== null && 'hiddenCount' in flat ? flat.hiddenCount : 0;
    const doneRows = groups.reduce((n, g) => n + g.tree.doneCount, 0);
    return {
      kind: 'all', head, body: { kind: 'groups', groups }, drawnIds, openRows, doneRows, reorderable: !searching && !filtering,
      searching, filtering, hiddenCount,
      empty: emptyOf('all', { open: openRows, done: doneRows, searching, filtering, scopedEmpty: head.scopedEmpty }),
    };
  }
  const rows = head as Head & { open: readonly OutlineRow[]; done: readonly OutlineRow[]; doneCount: number; doneState: string; hiddenCount: number };
  const cards = head.kind === 'smart'
    ? { open: smartRows(rows.open, model, input), done: smartRows(rows.done, model, input) }
    : { open: treeRowsOf(rows.open, model, { ...input, listId: '' }), done: treeRowsOf(rows.done, model, { ...input, listId: '' }) };
  const tree = flatTree(cards.open, cards.done, rows.doneCount);
  const drawnIds = [...cards.open, ...(rows.doneState === 'expanded' && input.view.doneExpanded === true ? cards.done : [])].map((r) => r.task.id);
  return {
    kind: head.kind, head, body: { kind: 'flat', tree }, drawnIds, openRows: cards.open.length, doneRows: rows.doneCount, reorderable: false,
    searching, filtering, hiddenCount: rows.hiddenCount,
    empty: emptyOf(head.kind, { open: cards.open.length, done: rows.doneCount, searching, filtering, scopedEmpty: head.kind === 'all' && head.scopedEmpty }),
  };
}

/** Live descendants of the given tasks that are not among them, depth first. */
export function descendantsOf(model: WorkspaceModel, ids: readonly string[]): string[] {
  const kids = new Map<string, Task[]>();
  for (const task of visibleTasks(model)) {
    if (task.parentId === null) continue;
    const list = kids.get(task.parentId);
    if (list === undefined) kids.set(task.parentId, [task]);
    else list.push(task);
  }
  const given = new Set(ids);
  const seen = new Set<string>();
  const out: string[] = [];
  const walk = (id: string) => {
    for (const child of kids.get(id) ?? []) {
      if (seen.has(child.id)) continue;
      seen.add(child.id);
      if (!given.has(child.id)) out.push(child.id);
      walk(child.id);
    }
  };
  for (const id of ids) walk(id);
  return out;
}

/** The select-all key: every drawn row, or once all are picked, their descendants as well. */
export function selectAllStep(selection: ReadonlySet<string>, drawn: readonly string[], descendants: () => readonly string[]): Set<string> {
  const next = new Set(selection);
  const all = drawn.every((id) => selection.has(id));
  for (const id of all ? descendants() : drawn) next.add(id);
  return next;
}

/**
 * The read-only page's one outline: open rows, then done rows, each task once
 * (a task in two lists keeps its first place), sub-tasks after their parent.
 */
export function staticBodyOf(page: Exclude<ResultsPageModel, { kind: 'gone' }>): TaskListBodyModel {
  if (page.body.kind === 'flat') return page.body.tree;
  const seen = new Set<string>();
  const once = (rows: readonly ListTreeRow[]) => rows.filter((r) => !seen.has(r.task.id) && seen.add(r.task.id));
  const open = once(page.body.groups.flatMap((g) => g.tree.open));
  const done = once(page.body.groups.flatMap((g) => g.tree.done));
  // Hidden done rows are not listed, so only the groups' counts remain.
  const doneCount = done.length > 0 ? done.filter((r) => r.depth === 0).length : page.body.groups.reduce((n, g) => n + g.tree.doneCount, 0);
  return flatTree(open, done, doneCount);
}
