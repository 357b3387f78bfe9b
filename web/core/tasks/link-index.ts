// Memberships by task and by list, held as positions so that an array whose
// rows were replaced in place (a reorder) shares its parent's index, and one
// with links appended (a creation) stacks the keys it grew over it.
import { noteAppended, noteReplaced } from '../records/derived-rows';

export interface TaskListLink {
  readonly taskId: string;
  readonly listId: string;
}

type Positions = { get(key: string): readonly number[] | undefined };

/**
 * A key's positions as one array seen up to `len`: later appends push onto
 * the array while they extend the newest view, so a run of creations grows
 * it in place; an append to an older view copies it first.
 */
type Slot = { readonly arr: number[]; readonly len: number };

/** The keys appends grew, over the built maps or over an older layer. */
interface Layer {
  readonly below: Layer | null;
  readonly byTask: ReadonlyMap<string, Slot>;
  readonly byList: ReadonlyMap<string, Slot>;
  /** Keys held by this layer and those below it. */
  readonly keys: number;
}

interface LinkShape {
  readonly built: { readonly byTask: ReadonlyMap<string, readonly number[]>; readonly byList: ReadonlyMap<string, readonly number[]> };
  readonly top: Layer | null;
  /** Layers stacked since the last flattening. */
  readonly depth: number;
  readonly byTask: Positions;
  readonly byList: Positions;
}

/** Past this many stacked layers they are flattened into one. */
const MAX_DEPTH = 16;

// One shape per array; an array must not be mutated after it is indexed.
const shapes = new WeakMap<readonly TaskListLink[], LinkShape>();

function push(map: Map<string, number[]>, key: string, at: number): void {
  const list = map.get(key);
  if (list) list.push(at);
  else map.set(key, [at]);
}

const viewOf = (slot: Slot): readonly number[] => (slot.arr.length === slot.len ? slot.arr : slot.arr.slice(0, slot.len));

function slotIn(top: Layer | null, side: 'byTask' | 'byList', key: string): Slot | undefined {
  for (let layer = top; layer !== null; layer = layer.below) {
    const slot = layer[side].get(key);
    if (slot !== undefined) return slot;
  }
  return undefined;
}

function shapeOver(built: LinkShape['built'], top: Layer | null, depth: number): LinkShape {
  const lookup = (side: 'byTask' | 'byList'): Positions => ({
    get(key) {
      const slot = slotIn(top, side, key);
      return slot === undefined ? built[side].get(key) : viewOf(slot);
    },
  });
  return { built, top, depth, byTask: lookup('byTask'), byList: lookup('byList') };
}

function shapeOf(links: readonly TaskListLink[]): LinkShape {
  const held = shapes.get(links);
  if (held) return held;
  const byTask = new Map<string, number[]>();
  const byList = new Map<string, number[]>();
  links.forEach((link, at) => {
    push(byTask, link.taskId, at);
    push(byList, link.listId, at);
  });
  const shape = shapeOver({ byTask, byList }, null, 0);
  shapes.set(links, shape);
  return shape;
}

/** The layers' keys in one layer, the newest slot of each key kept. */
function flattened(top: Layer): Layer {
  const chain: Layer[] = [];
  for (let layer: Layer | null = top; layer !== null; layer = layer.below) chain.push(layer);
  const byTask = new Map<string, Slot>();
  const byList = new Map<string, Slot>();
  for (const layer of chain.reverse()) {
    for (const [key, slot] of layer.byTask) byTask.set(key, slot);
    for (const [key, slot] of layer.byList) byList.set(key, slot);
  }
  return { below: null, byTask, byList, keys: byTask.size + byList.size };
}

/** The key's positions with `at` added, in place when this view is the array's newest. */
function grown(shape: LinkShape, side: 'byTask' | 'byList', fresh: Map<string, Slot>, key: string, at: number): void {
  const slot = fresh.get(key) ?? slotIn(shape.top, side, key);
  if (slot !== undefined && slot.arr.length === slot.len) {
    slot.arr.push(at);
    fresh.set(key, { arr: slot.arr, len: slot.len + 1 });
    return;
  }
  const arr = slot === undefined ? [...(shape.built[side].get(key) ?? [])] : slot.arr.slice(0, slot.len);
  arr.push(at);
  fresh.set(key, { arr, len: arr.length });
}

/** A copy with `added` appended; the index carries over as a thin layer. */
export function appendLinks<T extends TaskListLink>(links: readonly T[], added: readonly T[]): T[] {
  const out = [...links, ...added];
  noteAppended(links, out);
  const shape = shapes.get(links);
  if (shape === undefined || added.length === 0) return out;
  const byTask = new Map<string, Slot>();
  const byList = new Map<string, Slot>();
  added.forEach((link, k) => {
    grown(shape, 'byTask', byTask, link.taskId, links.length + k);
    grown(shape, 'byList', byList, link.listId, links.length + k);
  });
  let top: Layer = { below: shape.top, byTask, byList, keys: (shape.top?.keys ?? 0) + byTask.size + byList.size };
  let depth = shape.depth + 1;
  if (depth > MAX_DEPTH) {
    top = flattened(top);
    depth = 0;
    // Grown keys beyond a quarter of the links: a fresh build is cheaper than carrying them.
    if (top.keys > Math.max(64, out.length / 4)) return out;
  }
  shapes.set(out, shapeOver(shape.built, top, depth));
  return out;
}

const rowsAt = <T>(rows: readonly T[], at: readonly number[] | undefined): T[] => (at ? at.map((i) => rows[i]) : []);

/** The task's links in array order. */
export function linksOfTask<T extends TaskListLink>(links: readonly T[], taskId: string): T[] {
  return rowsAt(links, shapeOf(links).byTask.get(taskId));
}

/** The list's links in array order. */
export function linksOfList<T extends TaskListLink>(links: readonly T[], listId: string): T[] {
  return rowsAt(links, shapeOf(links).byList.get(listId));
}

/** Where the links of these tasks and lists sit, each once. */
export function positionsOf(links: readonly TaskListLink[], taskIds: Iterable<string>, listIds: Iterable<string>): number[] {
  const shape = shapeOf(links);
  const out = new Set<number>();
  for (const id of taskIds) for (const at of shape.byTask.get(id) ?? []) out.add(at);
  for (const id of listIds) for (const at of shape.byList.get(id) ?? []) out.add(at);
  return [...out];
}

/** A copy with the links at these positions changed in place; when each keeps its task and list, the index carries over. */
export function replaceLinks<T extends TaskListLink>(links: readonly T[], positions: readonly number[], change: (link: T) => T): readonly T[] {
  return replaceAt(links, shapeOf(links), positions, change);
}

// The held array when every link comes back as it was; else a copy, made at the first change.
function replaceAt<T extends TaskListLink>(links: readonly T[], shape: LinkShape, positions: readonly number[], change: (link: T) => T): readonly T[] {
  let out: T[] | null = null;
  let kept = true;
  for (const at of positions) {
    const next = change(links[at]);
    if (next === links[at]) continue;
    out ??= links.slice();
    out[at] = next;
    kept &&= next.taskId === links[at].taskId && next.listId === links[at].listId;
  }
  if (out === null) return links;
  if (kept) shapes.set(out, shape);
  noteReplaced(links, out, positions);
  return out;
}

/**
 * The list's links that `change` gives a new object replaced in place (each
 * keeps its task and list, so the index carries over); the same array when
 * it changes none. The others keep their objects: a reorder shows as the few
 * links that moved.
 */
export function changedInList<T extends TaskListLink>(links: readonly T[], listId: string, change: (link: T) => T): readonly T[] {
  const shape = shapeOf(links);
  const changed = (shape.byList.get(listId) ?? []).filter((at) => change(links[at]) !== links[at]);
  return changed.length === 0 ? links : replaceAt(links, shape, changed, change);
}
