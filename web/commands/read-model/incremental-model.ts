// The workspace model kept up to date by edits: a change of a few tasks or
// memberships recomputes only those tasks, their subtrees and the indexes
// they sit in. Anything else (lists, projects, locks, shares, the session,
// or a change too wide to be worth it) takes the full build.
import { rootOf, taskAccess, type AccessRow } from '../../core/access/access';
import { derivationOf } from '../../core/records/derived-rows';
import { LayeredMap } from '../../core/records/layered-map';
import type { Membership, Task } from '../../core/records/records';
import { diffRows, type RowDiff } from './row-diff';
import { notePermuted } from './row-lineage';
import { buildWorkspaceModel, type ReadModelRaw, type SessionFlags, type TaskRow, type WorkspaceModel } from './workspace-model';

/**
 * The indexes a patch needs beside the model. They are patched in place,
 * like the model's own maps (`access.rows`, `rootListIds`,
 * `aiExcludedTasks`), so only the newest model's maps are current, and a
 * tracked model that was patched from once never patches again.
 */
type PatchIndex = {
  readonly byId: Map<string, Task>;
  readonly children: Map<string, Set<string>>;
  readonly membershipsOf: Map<string, Membership[]>;
  readonly shownLists: ReadonlySet<string>;
  visibleAt: Map<string, number> | null;
  /** Walks for a few rows since `visibleAt` was dropped. */
  walks: number;
  /** Where the rows the last insert placed sit in the visible rows; kept while no row moves. */
  placedAt: Map<string, number> | null;
};

export type TrackedModel = {
  readonly raw: ReadModelRaw;
  readonly flags: SessionFlags;
  readonly model: WorkspaceModel;
  /** Built on the first patch, so a load pays nothing for it. */
  index: PatchIndex | null;
  spent: boolean;
};

/** A diff wider than this many rows, or a quarter of the rows, rebuilds instead. */
const limitOf = (rows: number) => Math.max(512, Math.floor(rows / 4));

export function fullModel(raw: ReadModelRaw, flags: SessionFlags): TrackedModel {
  return { raw, flags, model: buildWorkspaceModel(raw, flags), index: null, spent: false };
}

const parentKey = (task: Task) => task.parentId ?? '';

function addChild(children: Map<string, Set<string>>, task: Task): void {
  const key = parentKey(task);
  const set = children.get(key);
  if (set === undefined) children.set(key, new Set([task.id]));
  else set.add(task.id);
}

function indexOf(t: TrackedModel): PatchIndex {
  if (t.index !== null) return t.index;
  const byId = new Map<string, Task>();
  const children = new Map<string, Set<string>>();
  for (const row of t.model.access.rows.values()) {
    byId.set(row.task.id, row.task);
    addChild(children, row.task);
  }
  const membershipsOf = new Map<string, Membership[]>();
  for (const m of t.raw.memberships) {
    const list = membershipsOf.get(m.taskId);
    if (list === undefined) membershipsOf.set(m.taskId, [m]);
    else list.push(m);
  }
  const shownLists = new Set(t.model.lists.filter((l) => !l.hidden).map((l) => l.list.id));
  t.index = { byId, children, membershipsOf, shownLists, visibleAt: null, walks: 0, placedAt: null };
  return t.index;
}

const sameId = (a: Task, b: Task) => a.id === b.id;
const sameLink = (a: Membership, b: Membership) => a.taskId === b.taskId && a.listId === b.listId;

function uniqueListIds(memberships: readonly Membership[] | undefined): string[] {
  const out: string[] = [];
  for (const m of memberships ?? []) if (!out.includes(m.listId)) out.push(m.listId);
  return out;
}

type TaskChanges = { readonly live: RowDiff<Task>; readonly deleted: RowDiff<Task> };

/** Applies the task diffs to byId and children; false when the result would hold a repeated id. */
function patchTasks(index: PatchIndex, changes: TaskChanges, touched: Set<string>): boolean {
  const removed = [...changes.live.removed, ...changes.deleted.removed];
  const added = [...changes.live.added, ...changes.deleted.added];
  const leaving = new Set(removed.map((t) => t.id));
  const arriving = new Set<string>();
  for (const task of added) {
    if (arriving.has(task.id) || (index.byId.has(task.id) && !leaving.has(task.id))) return false;
    arriving.add(task.id);
  }
  for (const task of removed) {
    touched.add(task.id);
    index.children.get(parentKey(task))?.delete(task.id);
    if (index.byId.get(task.id) === task) index.byId.delete(task.id);
  }
  for (const task of added) {
    touched.add(task.id);
    index.byId.set(task.id, task);
    addChild(index.children, task);
  }
  return true;
}

/** Applies the membership diff; the per-task lists keep the array's order. */
function patchMemberships(index: PatchIndex, diff: RowDiff<Membership>, next: readonly Membership[], touched: Set<string>): void {
  const changed = new Set<string>();
  for (const m of diff.removed) changed.add(m.taskId);
  for (const m of diff.added) changed.add(m.taskId);
  if (diff.inPlace) {
    diff.removed.forEach((old, at) => {
      const list = index.membershipsOf.get(old.taskId);
      const where = list?.indexOf(old) ?? -1;
      if (list !== undefined && where >= 0) list[where] = diff.added[at];
    });
  } else if (diff.appended) {
    for (const m of diff.added) {
      const list = index.membershipsOf.get(m.taskId);
      if (list === undefined) index.membershipsOf.set(m.taskId, [m]);
      else list.push(m);
    }
  } else {
    for (const id of changed) index.membershipsOf.delete(id);
    for (const m of next) {
      if (!changed.has(m.taskId)) continue;
      const list = index.membershipsOf.get(m.taskId);
      if (list === undefined) index.membershipsOf.set(m.taskId, [m]);
      else list.push(m);
    }
  }
  for (const id of changed) touched.add(id);
}

/** The touched tasks and everything under them, since a row's facts come from its root. */
function withSubtrees(index: PatchIndex, touched: ReadonlySet<string>): Set<string> {
  const out = new Set<string>();
  const stack = [...touched];
  while (stack.length > 0) {
    const id = stack.pop() as string; // the loop runs only while the stack has ids
    if (out.has(id)) continue;
    out.add(id);
    for (const child of index.children.get(id) ?? []) stack.push(child);
  }
  return out;
}

function rowOf(task: Task, index: PatchIndex, model: WorkspaceModel): TaskRow {
  const { access } = model;
  const { root, deleted } = rootOf(task, index.byId);
  const memberships = index.membershipsOf.get(root.id);
  const lists = memberships === undefined || memberships.length === 0 ? [root.listId] : uniqueListIds(memberships);
  const facts = taskAccess({ homeListId: root.listId, listIds: lists, deleted }, access);
  const listIds = access.unlocked ? lists : lists.filter((id) => !access.locks.effective.has(id));
  return { task, rootId: root.id, ...facts, listIds };
}

const sameIds = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((id, at) => id === b[at]);

/** The held row when nothing in it changed (a reorder's roots), so the visible rows keep their identity. */
function keptRow(held: TaskRow | undefined, next: TaskRow): TaskRow {
  const same = held !== undefined && held.task === next.task && held.rootId === next.rootId && held.access === next.access &&
    held.visibility === next.visibility && sameIds(held.listIds, next.listIds);
  return same ? held : next;
}

function isLockedRoot(id: string, index: PatchIndex, rows: ReadonlyMap<string, TaskRow>, effective: ReadonlySet<string>): boolean {
  if ((index.membershipsOf.get(id) ?? []).some((m) => effective.has(m.listId))) return true;
  const row = rows.get(id);
  return row !== undefined && row.rootId === id && effective.has(row.task.listId);
}

type Patch = {
  readonly index: PatchIndex;
  readonly affected: ReadonlySet<string>;
  readonly oldLinks: ReadonlyMap<string, readonly Membership[]>;
};

/** Where a root's entries belong: its visible lists that are shown, by membership order. */
function wantedOrders(id: string, row: TaskRow | undefined, links: readonly Membership[], shownLists: ReadonlySet<string>) {
  const out = new Map<string, number>();
  if (row === undefined || row.visibility !== 'visible' || row.rootId !== id) return out;
  for (const m of links) if (shownLists.has(m.listId) && row.listIds.includes(m.listId)) out.set(m.listId, m.order);
  return out;
}

/**
 * Changes only the lists whose entries change, each as a layer over its
 * older map: an edit that keeps a root's place changes none, and the model
 * keeps the same map; a root entering a long list does not copy it.
 */
function patchOrders(prev: WorkspaceModel, rows: ReadonlyMap<string, TaskRow>, p: Patch) {
  const changes = new Map<string, Map<string, number | undefined>>();
  const current = (listId: string, id: string) => {
    const pending = changes.get(listId);
    return pending?.has(id) ? pending.get(id) : prev.taskOrderByList.get(listId)?.get(id);
  };
  for (const id of p.affected) {
    const links = p.index.membershipsOf.get(id) ?? [];
    const wanted = wantedOrders(id, rows.get(id), links, p.index.shownLists);
    for (const m of [...(p.oldLinks.get(id) ?? links), ...links]) {
      const want = wanted.get(m.listId);
      if (current(m.listId, id) === want) continue;
      let pending = changes.get(m.listId);
      if (pending === undefined) changes.set(m.listId, (pending = new Map()));
      pending.set(id, want);
    }
  }
  if (changes.size === 0) return prev.taskOrderByList;
  const out = new Map(prev.taskOrderByList);
  for (const [listId, pending] of changes) {
    const orders = LayeredMap.changed(prev.taskOrderByList.get(listId) ?? new Map<string, number>(), pending);
    if (orders.size === 0) out.delete(listId);
    else out.set(listId, orders);
  }
  return out;
}

function visibleRows(raw: ReadModelRaw, rows: ReadonlyMap<string, TaskRow>): TaskRow[] {
  const out: TaskRow[] = [];
  for (const task of raw.tasks) {
    const row = rows.get(task.id);
    if (row !== undefined && row.task === task && row.visibility === 'visible') out.push(row);
  }
  for (const task of raw.deletedTasks) {
    const row = rows.get(task.id);
    if (row !== undefined && row.task === task && row.visibility === 'visible') out.push(row);
  }
  return out;
}

/** Where each of a few ids sits in the visible rows, by one walk; a map of all of them when many, or on the third walk running. */
function visiblePlaces(prev: WorkspaceModel, p: Patch, all = false): ReadonlyMap<string, number> {
  // A creation's read-back finds its row where the paint placed it.
  const { placedAt } = p.index;
  if (!all && p.index.visibleAt === null && placedAt !== null && [...p.affected].every((id) => placedAt.has(id))) return placedAt;
  if (all || p.index.visibleAt !== null || p.affected.size > FEW || p.index.walks >= 2) return visibleMap(prev, p);
  p.index.walks += 1;
  const out = new Map<string, number>();
  const rows = prev.tasks;
  for (const id of p.affected) {
    for (let at = 0; at < rows.length; at += 1) {
      if (rows[at].task.id === id) {
        out.set(id, at);
        break;
      }
    }
  }
  return out;
}

/** The id → place map of the visible rows, kept across patches that move no row past the others. */
function visibleMap(prev: WorkspaceModel, p: Patch): Map<string, number> {
  p.index.visibleAt ??= new Map(prev.tasks.map((row, at) => [row.task.id, at]));
  return p.index.visibleAt;
}

/** Below this many affected tasks a walk over the rows beats building a map of them all. */
const FEW = 16;

const shownRow = (rows: ReadonlyMap<string, TaskRow>, task: Task) => {
  const row = rows.get(task.id);
  return row !== undefined && row.task === task && row.visibility === 'visible' ? row : undefined;
};

/**
 * A window of the live tasks re-placed among itself (a move's read-back):
 * its visible rows take the same places in the visible rows, in the new
 * order. Null when the window's visible rows are not one run of the same count.
 */
function permutedWindow(prev: WorkspaceModel, before: ReadModelRaw, raw: ReadModelRaw, rows: ReadonlyMap<string, TaskRow>, p: Patch, live: RowDiff<Task>) {
  const to = raw.tasks.length - live.tail;
  if (before.tasks.length !== raw.tasks.length || to - live.head > 2 * FEW * FEW) return null;
  const at = visibleMap(prev, p);
  let first = prev.tasks.length;
  const held = new Set<string>();
  for (let q = live.head; q < to; q += 1) {
    const place = at.get(before.tasks[q].id);
    if (place === undefined || prev.tasks[place].task !== before.tasks[q]) continue;
    first = Math.min(first, place);
    held.add(before.tasks[q].id);
  }
  const count = held.size;
  const shown: TaskRow[] = [];
  for (let q = live.head; q < to; q += 1) {
    const row = shownRow(rows, raw.tasks[q]);
    if (row !== undefined) shown.push(row);
  }
  if (shown.length !== count) return null;
  const out = prev.tasks.slice();
  for (let k = 0; k < count; k += 1) {
    if (!held.has(prev.tasks[first + k].task.id)) return null;
    out[first + k] = shown[k];
  }
  const sameRows = shown.every((row) => prev.tasks[at.get(row.task.id) ?? -1] === row);
  for (let k = 0; k < count; k += 1) at.set(shown[k].task.id, first + k);
  return { out, sameRows };
}

/** Swaps the affected rows at their places; null when one enters or leaves the visible rows. */
function swapped(base: readonly TaskRow[], prev: WorkspaceModel, rows: ReadonlyMap<string, TaskRow>, p: Patch) {
  const at = visiblePlaces(prev, p);
  let out: TaskRow[] | null = null;
  for (const id of p.affected) {
    const was = at.get(id);
    const row = rows.get(id);
    const shown = row !== undefined && row.visibility === 'visible';
    if (was === undefined && !shown) continue;
    if (was === undefined || !shown) return null;
    if (base[was] === row) continue;
    if (base[was].task.id !== id) return null;
    out ??= base.slice();
    out[was] = row;
  }
  return out ?? base;
}

/**
 * Swaps the affected rows in place when none enters or leaves the visible
 * rows; a window of tasks re-placed among itself moves its visible rows
 * within their run; new tasks are inserted; else walks the tasks.
 */
function patchVisible(prev: TrackedModel, raw: ReadModelRaw, rows: ReadonlyMap<string, TaskRow>, p: Patch, changes: TaskChanges) {
  const { live, deleted } = changes;
  const model = prev.model;
  const deletedSame = deleted.removed.length + deleted.added.length === 0 && !deleted.reordered;
  if (deletedSame && live.inPlace) return swapped(model.tasks, model, rows, p) ?? rebuild();
  if (deletedSame && prev.raw.tasks.length === raw.tasks.length) {
    const moved = permutedWindow(model, prev.raw, raw, rows, p, live);
    const out = moved === null ? null : swapped(moved.out, { ...model, tasks: moved.out }, rows, p);
    if (out === null) return rebuild();
    if (out === moved?.out && moved.sameRows) notePermuted(out, model.tasks);
    return out;
  }
  if (live.reordered || deleted.reordered) return rebuild();
  return insertedOnly(model, raw, rows, p, changes) ?? rebuild();
  function rebuild() {
    p.index.visibleAt = null;
    p.index.walks = 0;
    p.index.placedAt = null;
    return visibleRows(raw, rows);
  }
}

/**
 * New live tasks and nothing else: each new visible row goes after the
 * visible row of the nearest task before it, found by walks over the arrays
 * rather than a map of every row. Null when anything else changed.
 */
function insertedOnly(prev: WorkspaceModel, raw: ReadModelRaw, rows: ReadonlyMap<string, TaskRow>, p: Patch, changes: TaskChanges) {
  const { live, deleted } = changes;
  if (live.removed.length > 0 || deleted.removed.length + deleted.added.length > 0 || live.added.length > FEW) return null;
  const added = new Set(live.added.map((t) => t.id));
  const out = prev.tasks.slice();
  // Existing tasks the insert touched (a parent gaining a child) are swapped first.
  const existing = new Set([...p.affected].filter((id) => !added.has(id)));
  const places = new Map<string, number>();
  if (existing.size > 0) out.forEach((row, at) => {
    if (existing.has(row.task.id) && !places.has(row.task.id)) places.set(row.task.id, at);
  });
  for (const id of existing) {
    const was = places.get(id);
    const row = rows.get(id);
    const shown = row !== undefined && row.visibility === 'visible';
    if (was === undefined && !shown) continue;
    if (was === undefined || !shown) return null;
    out[was] = row;
  }
  // Rows whose place is known (the last insert's, or all of them) are checked there before a walk.
  const known = p.index.visibleAt ?? p.index.placedAt;
  const placeOf = (row: TaskRow) => {
    const at = known?.get(row.task.id);
    return at !== undefined && out[at] === row ? at : out.indexOf(row);
  };
  const note = derivationOf(raw.tasks);
  const placed = new Map<string, number>();
  for (const task of live.added) {
    const row = rows.get(task.id);
    if (row === undefined || row.task !== task || row.visibility !== 'visible') continue;
    let place = 0;
    const from = note?.kind === 'inserted' && raw.tasks[note.at] === task ? note.at : raw.tasks.indexOf(task);
    for (let before = from - 1; before >= 0; before -= 1) {
      const shown = rows.get(raw.tasks[before].id);
      const at = shown !== undefined && shown.task === raw.tasks[before] ? placeOf(shown) : -1;
      if (at >= 0) {
        place = at + 1;
        break;
      }
    }
    out.splice(place, 0, row);
    for (const [id, at] of placed) if (at >= place) placed.set(id, at + 1);
    placed.set(task.id, place);
  }
  p.index.visibleAt = null;
  p.index.walks = 0;
  p.index.placedAt = placed;
  return out;
}

function patchModel(prev: TrackedModel, raw: ReadModelRaw): TrackedModel | null {
  const limit = limitOf(raw.tasks.length + raw.deletedTasks.length);
  const live = diffRows(prev.raw.tasks, raw.tasks, sameId, limit);
  const deleted = live && diffRows(prev.raw.deletedTasks, raw.deletedTasks, sameId, limit);
  const links = deleted && diffRows(prev.raw.memberships, raw.memberships, sameLink, limitOf(raw.memberships.length));
  if (!live || !deleted || !links) return null;
  const index = indexOf(prev);
  const touched = new Set<string>();
  const oldLinks = new Map<string, readonly Membership[]>();
  for (const m of [...links.removed, ...links.added]) {
    if (!oldLinks.has(m.taskId)) oldLinks.set(m.taskId, [...(index.membershipsOf.get(m.taskId) ?? [])]);
  }
  prev.spent = true;
  if (!patchTasks(index, { live, deleted }, touched)) return null;
  patchMemberships(index, links, raw.memberships, touched);
  const affected = withSubtrees(index, touched);
  const model = prev.model;
  // The build made these as a Map and a Set; they are patched in place (see PatchIndex).
  const rows = model.access.rows as Map<string, AccessRow<Task>>;
  const rootListIds = model.rootListIds as Map<string, readonly string[]>;
  const aiExcludedTasks = model.aiExcludedTasks as Set<string>;
  for (const id of affected) {
    const task = index.byId.get(id);
    if (task === undefined) rows.delete(id);
    else rows.set(id, keptRow(rows.get(id), rowOf(task, index, model)));
  }
  for (const id of oldLinks.keys()) {
    const ids = uniqueListIds(index.membershipsOf.get(id));
    if (ids.length === 0) rootListIds.delete(id);
    else rootListIds.set(id, ids);
  }
  const { effective } = model.access.locks;
  if (effective.size > 0) {
    for (const id of affected) {
      const row = rows.get(id);
      if (row !== undefined && isLockedRoot(row.rootId, index, rows, effective)) aiExcludedTasks.add(id);
      else aiExcludedTasks.delete(id);
    }
  }
  const patch: Patch = { index, affected, oldLinks };
  const visible = patchVisible(prev, raw, rows, patch, { live, deleted });
  const next: WorkspaceModel = {
    ...model,
    access: { ...model.access, visible },
    tasks: visible,
    taskOrderByList: patchOrders(model, rows, patch),
  };
  return { raw, flags: prev.flags, model: next, index, spent: false };
}

const rawParts = ['tasks', 'deletedTasks', 'memberships', 'lists', 'projects', 'listProjects', 'locks', 'shares'] as const;

/** The model for the new rows: patched from the last one where only tasks and memberships changed, else built whole. */
export function nextModel(prev: TrackedModel, raw: ReadModelRaw, flags: SessionFlags): TrackedModel {
  // A read-back that found what the paint already showed changes nothing.
  const unchanged = !prev.spent && prev.flags.hasPin === flags.hasPin && prev.flags.unlocked === flags.unlocked &&
    rawParts.every((part) => prev.raw[part] === raw[part]);
  if (unchanged) return prev;
  const same =
    !prev.spent &&
    prev.flags.hasPin === flags.hasPin && prev.flags.unlocked === flags.unlocked &&
    prev.raw.lists === raw.lists && prev.raw.projects === raw.projects && prev.raw.listProjects === raw.listProjects &&
    prev.raw.locks === raw.locks && prev.raw.shares === raw.shares &&
    prev.model.access.rows.size === prev.raw.tasks.length + prev.raw.deletedTasks.length;
  if (same) {
    const patched = patchModel(prev, raw);
    if (patched !== null) return patched;
  }
  return fullModel(raw, flags);
}
