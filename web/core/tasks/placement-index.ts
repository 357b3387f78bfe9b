// Where a new task goes in a task array: the last row of each home list, and
// the highest order among each set of live siblings. Kept per array and
// carried to an array made from it by replaced or inserted rows (its note,
// derived-rows.ts), so a creation's paint costs what changed, not a walk.
import { derivationOf } from '../records/derived-rows';
import { isLive } from './live';

export interface PlacedTask {
  readonly id: string;
  readonly listId: string;
  readonly parentId?: string | null;
  readonly order?: number;
  readonly deletedAt?: string | null;
}

const orderOfRow = (t: PlacedTask) => t.order ?? 0;

interface Placement {
  /** Home list → position of its last row, deleted rows included; null when it must be walked. */
  readonly lastOfList: Map<string, number | null>;
  /** Sibling set → highest order of its live rows; null when it must be walked. */
  readonly built: ReadonlyMap<string, number | null>;
  readonly over: Map<string, number | null>;
}

const placements = new WeakMap<readonly PlacedTask[], Placement>();

/** Subtasks are siblings under their parent, roots within their home list. */
const siblingsKey = (parentId: string | null, listId: string) => (parentId === null ? `l\u0000${listId}` : `p\u0000${parentId}`);
const keyOf = (t: PlacedTask) => siblingsKey(t.parentId ?? null, t.listId);

function build(tasks: readonly PlacedTask[]): Placement {
  const lastOfList = new Map<string, number | null>();
  const built = new Map<string, number | null>();
  for (let at = 0; at < tasks.length; at += 1) {
    const t = tasks[at];
    lastOfList.set(t.listId, at);
    if (!isLive(t)) continue;
    const key = keyOf(t);
    const max = built.get(key);
    if (max === undefined || (max !== null && orderOfRow(t) > max)) built.set(key, orderOfRow(t));
  }
  return { lastOfList, built, over: new Map() };
}

const orderIn = (p: Placement, key: string) => (p.over.has(key) ? p.over.get(key) : p.built.get(key));

/** Past this many carried sibling sets the carried ones are folded into a new base. */
const foldAt = (p: Placement) => Math.max(64, p.built.size / 4);

function withOver(p: Placement, over: Map<string, number | null>): Placement {
  if (over.size <= foldAt(p)) return { lastOfList: p.lastOfList, built: p.built, over };
  return { lastOfList: p.lastOfList, built: new Map([...p.built, ...over]), over: new Map() };
}

function carryInsert(p: Placement, row: PlacedTask, at: number): Placement {
  const lastOfList = new Map<string, number | null>();
  for (const [list, last] of p.lastOfList) lastOfList.set(list, last !== null && last >= at ? last + 1 : last);
  const held = lastOfList.get(row.listId);
  if (held !== null) lastOfList.set(row.listId, Math.max(held ?? -1, at));
  const over = new Map(p.over);
  if (isLive(row)) {
    const max = orderIn(p, keyOf(row));
    over.set(keyOf(row), max === null ? null : Math.max(max ?? orderOfRow(row), orderOfRow(row)));
  }
  return withOver({ lastOfList, built: p.built, over }, over);
}

function carryReplace(p: Placement, from: readonly PlacedTask[], to: readonly PlacedTask[], positions: readonly number[]): Placement {
  // Shared while every home list stays: both arrays then have their lists' last rows at the same places.
  let lastOfList = p.lastOfList;
  const over = new Map(p.over);
  const orderOf = (key: string) => (over.has(key) ? over.get(key) : p.built.get(key));
  for (const at of positions) {
    const was = from[at];
    const now = to[at];
    if (was === now) continue;
    if (was.listId !== now.listId) {
      if (lastOfList === p.lastOfList) lastOfList = new Map(p.lastOfList);
      const held = lastOfList.get(now.listId);
      if (held !== null) lastOfList.set(now.listId, Math.max(held ?? -1, at));
      if (lastOfList.get(was.listId) === at) lastOfList.set(was.listId, null);
    }
    const wasKey = keyOf(was);
    const nowKey = keyOf(now);
    // The row that held its siblings' highest order left them or went lower: their highest is walked when asked.
    const stays = isLive(now) && nowKey === wasKey && orderOfRow(now) >= orderOfRow(was);
    if (isLive(was) && orderOf(wasKey) === orderOfRow(was) && !stays) over.set(wasKey, null);
    if (isLive(now)) {
      const max = orderOf(nowKey);
      over.set(nowKey, max === null ? null : Math.max(max ?? orderOfRow(now), orderOfRow(now)));
    }
  }
  return withOver({ lastOfList, built: p.built, over }, over);
}

/** Arrays made from arrays with a placement take theirs from it, a few steps up at most. */
const MAX_HOPS = 4;

function placementOf(tasks: readonly PlacedTask[], hops = 0): Placement {
  const held = placements.get(tasks);
  if (held !== undefined) return held;
  const note = derivationOf(tasks);
  let placement: Placement;
  // Notes on task arrays hold task arrays.
  const from = note?.from as readonly PlacedTask[] | undefined;
  if (note !== undefined && from !== undefined && note.kind !== 'appended' && hops < MAX_HOPS && (placements.has(from) || derivationOf(from) !== undefined)) {
    const base = placementOf(from, hops + 1);
    placement = note.kind === 'inserted' ? carryInsert(base, tasks[note.at], note.at) : carryReplace(base, from, tasks, note.at);
  } else {
    placement = build(tasks);
  }
  placements.set(tasks, placement);
  return placement;
}

/** The position of the last row homed in the list, deleted rows included; -1 when it has none. */
function lastRowOfList(tasks: readonly PlacedTask[], listId: string): number {
  const p = placementOf(tasks);
  let last = p.lastOfList.get(listId);
  if (last === null) {
    last = -1;
    for (let at = tasks.length - 1; at >= 0; at -= 1) if (tasks[at].listId === listId) {
      last = at;
      break;
    }
    p.lastOfList.set(listId, last);
  }
  return last ?? -1;
}

/** The position after the last row homed in the list, or the end when it has none. */
export function insertionPointOf(tasks: readonly PlacedTask[], listId: string): number {
  const last = lastRowOfList(tasks, listId);
  return last < 0 ? tasks.length : last + 1;
}

/** The highest order among the live siblings (roots of the list when no parent), or null when there are none. */
export function highestSiblingOrder(tasks: readonly PlacedTask[], parentId: string | null, listId: string): number | null {
  const p = placementOf(tasks);
  const key = siblingsKey(parentId, listId);
  let max = orderIn(p, key);
  if (max === null) {
    max = undefined;
    for (const t of tasks) if (isLive(t) && keyOf(t) === key && (max === undefined || orderOfRow(t) > max)) max = orderOfRow(t);
    p.over.set(key, max ?? Number.NEGATIVE_INFINITY);
  }
  return max === undefined || max === Number.NEGATIVE_INFINITY ? null : max;
}
