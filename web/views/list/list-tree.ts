// One list's tasks as the outline a list body draws: open rows, then the done
// group, each row a task card with its depth, parent and expanded state.
import { K } from '../../core/k';
import type { ListViewState } from '../../core/task-list';
import { subtaskProgress, type Progress } from '../../core/tasks/tree';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { listRoots, outlineRows, type ListQueryBase, type OutlineRow } from '../models/list-queries';
import { taskCardOf, type CardFacts, type TaskCard } from '../models/task-card';
import { colourSlot } from '../models/colour-slot';
import { rowsById, visibleTasks } from '../models/view-index';
import { taskListModel } from '../../core/task-list';

export type ListTreeRow = {
  readonly task: TaskCard;
  readonly depth: number;
  readonly parentId: string | null;
  readonly expanded: boolean;
};

export type ListTreeModel = {
  readonly listId: string;
  readonly open: readonly ListTreeRow[];
  readonly done: readonly ListTreeRow[];
  readonly doneCount: number;
  readonly firstOpenId: string | null;
  /** Every row id in display order, open rows first. */
  readonly order: readonly string[];
  /** Manual order, no search and no filter: rows may be dragged, reordered and nested. */
  readonly reorderable: boolean;
  readonly sorted: boolean;
};

export type ListTreeInput = Omit<ListQueryBase, 'view'> & {
  readonly listId: string;
  readonly view?: ListViewState;
  /** Done tasks that stay among the open rows for a moment after completing. */
  readonly lingering?: ReadonlySet<string>;
  readonly facts?: CardFacts;
};

const PLAIN_VIEW: ListViewState = Object.freeze({ query: '', filter: { prio: [], due: [] }, sort: 'manual', hideDone: false, doneExpanded: true });

type CardInput = Pick<ListTreeInput, 'listId' | 'now' | 'zone' | 'facts'>;

/** What a card was built from besides its row: while all of it is the same, so is the card. */
type CardSlot = {
  readonly card: TaskCard;
  readonly progress: Progress | null;
  readonly lists: WorkspaceModel['lists'];
  readonly ownLists: readonly string[] | undefined;
  readonly input: CardInput;
};

const cards = new WeakMap<TaskRow, CardSlot>();
const treeRows = new WeakMap<TaskCard, ListTreeRow>();

const sameCardInput = (a: CardInput, b: CardInput): boolean =>
  a.listId === b.listId && a.now === b.now && a.zone === b.zone && a.facts === b.facts;

const sameProgress = (a: Progress | null, b: Progress | null): boolean =>
  a === b || (a !== null && b !== null && a.done === b.done && a.total === b.total);

// A change elsewhere in the store keeps the cards of untouched rows, so memoised rows stay put.
function cardOf(access: TaskRow, model: WorkspaceModel, input: CardInput): TaskCard {
  // The card's only facts from other rows: its subtasks (progress, and children at all) and its links.
  const progress = subtaskProgress(visibleTasks(model), access.task.id);
  const ownLists = model.rootListIds.get(access.task.id);
  const slot = cards.get(access);
  if (slot !== undefined && sameProgress(slot.progress, progress) && slot.lists === model.lists && slot.ownLists === ownLists && sameCardInput(slot.input, input)) {
    return slot.card;
  }
  const card = taskCardOf(access, { model, now: input.now, zone: input.zone, facts: input.facts });
  // A subtask's chips name no list of its own: it shows this list.
  const task = card.firstList.id === '' ? { ...card, firstList: listChip(model, input.listId) ?? card.firstList } : card;
  cards.set(access, { card: task, progress, lists: model.lists, ownLists, input: { listId: input.listId, now: input.now, zone: input.zone, facts: input.facts } });
  return task;
}

function treeRowOf(task: TaskCard, r: OutlineRow): ListTreeRow {
  const before = treeRows.get(task);
  if (before !== undefined && before.depth === r.depth && before.parentId === r.row.parentId && before.expanded === r.expanded) return before;
  const row = { task, depth: r.depth, parentId: r.row.parentId, expanded: r.expanded };
  treeRows.set(task, row);
  return row;
}

/** Outline rows as the cards a list body draws; a subtask's chip names `input.listId`. */
export function treeRowsOf(rows: readonly OutlineRow[], model: WorkspaceModel, input: CardInput): ListTreeRow[] {
  const byId = rowsById(model);
  const out: ListTreeRow[] = [];
  for (const r of rows) {
    const access = byId.get(r.row.id);
    if (access !== undefined) out.push(treeRowOf(cardOf(access, model, input), r));
  }
  return out;
}

function listChip(model: WorkspaceModel, listId: string) {
  const entry = model.lists.find((l) => l.list.id === listId);
  return entry === undefined ? null : { id: listId, name: entry.list.title, slot: colourSlot(entry.list.color) };
}

/** The outline of one list; a done top-level task that is not lingering goes to the done group with its subtree. */
export function listTreeModel(input: ListTreeInput): ListTreeModel {
  const { model, listId } = input;
  const view = input.view ?? PLAIN_VIEW;
  const all = visibleTasks(model);
  const roots = listRoots(model, listId);
  const lingering = input.lingering ?? new Set<string>();
  const list = taskListModel(roots, all, view, input);
  const stay = list.done.filter((t) => lingering.has(t.id));
  const openRoots = stay.length === 0 ? list.open : roots.filter((t) => list.open.includes(t) || stay.includes(t));
  const open = treeRowsOf(outlineRows(openRoots, all, list.shown, input), model, input);
  const doneRoots = list.done.filter((t) => !lingering.has(t.id));
  const done = list.state === 'expanded' || list.state === 'collapsed'
    ? treeRowsOf(outlineRows(doneRoots, all, list.shown, input), model, input)
    : [];
  return {
    listId,
    open,
    done,
    doneCount: doneRoots.length,
    firstOpenId: open[0]?.task.id ?? null,
    order: [...open, ...done].map((r) => r.task.id),
    reorderable: list.reorderable,
    sorted: view.sort !== 'manual',
  };
}

/** Whether the done group starts collapsed when the page has no stored choice. */
export const doneStartsCollapsed = (doneCount: number): boolean => doneCount > K.doneCollapseOver;

/** The ids of a row's subtree in the shown rows, itself first. */
export function subtreeIds(rows: readonly ListTreeRow[], id: string): string[] {
  const at = rows.findIndex((r) => r.task.id === id);
  if (at < 0) return [];
  const out = [id];
  for (let i = at + 1; i < rows.length && rows[i].depth > rows[at].depth; i += 1) out.push(rows[i].task.id);
  return out;
}
