// A task array's live and deleted rows, kept with the array and carried to
// arrays derived from it by an in-place edit or one insert.
import { noteInserted, noteReplaced } from '../records/derived-rows';
import { isLive, type TreeTask } from './live';

/** The live rows and the deleted rows of a task array, each in array order. */
export interface TaskSplit<T> {
  readonly live: readonly T[];
  readonly deleted: readonly T[];
  /**
   * For each position, how many deleted rows come before it: a live row's
   * place in `live` is its position less that. A live row inserted leaves
   * the counts after it as they were, so an insert only copies them.
   */
  readonly deletedBefore: Int32Array;
  /** For each position, 1 when the row is live. */
  readonly liveAt: Uint8Array;
}

export const splits = new WeakMap<readonly TreeTask[], TaskSplit<TreeTask>>();

/** Where the row at `at` sits in `live` or in `deleted`. */
const placeOf = (split: TaskSplit<TreeTask>, at: number) =>
  (split.liveAt[at] === 1 ? at - split.deletedBefore[at] : split.deletedBefore[at]);

/** The array's live and deleted rows; an array edited in place reuses its parent's with the rows replaced. */
export function splitTasks<T extends TreeTask>(tasks: readonly T[]): TaskSplit<T> {
  const held = splits.get(tasks);
  if (held) return held as unknown as TaskSplit<T>;
  const live: T[] = [];
  const deleted: T[] = [];
  const deletedBefore = new Int32Array(tasks.length);
  const liveAt = new Uint8Array(tasks.length);
  for (let at = 0; at < tasks.length; at += 1) {
    const task = tasks[at];
    const alive = isLive(task);
    deletedBefore[at] = deleted.length;
    liveAt[at] = alive ? 1 : 0;
    (alive ? live : deleted).push(task);
  }
  const split = { live, deleted, deletedBefore, liveAt };
  splits.set(tasks, split as unknown as TaskSplit<TreeTask>);
  return split;
}

/** The rows at `changed` were replaced, each keeping its liveness. */
export function carrySplitReplace(split: TaskSplit<TreeTask>, next: readonly TreeTask[], changed: readonly number[]): TaskSplit<TreeTask> {
  let live: TreeTask[] | null = null;
  let deleted: TreeTask[] | null = null;
  const livePlaces: number[] = [];
  const deletedPlaces: number[] = [];
  for (const at of changed) {
    const place = placeOf(split, at);
    if (split.liveAt[at] === 1) {
      (live ??= split.live.slice())[place] = next[at];
      livePlaces.push(place);
    } else {
      (deleted ??= split.deleted.slice())[place] = next[at];
      deletedPlaces.push(place);
    }
  }
  // The read model's patch finds the replaced rows by these notes.
  if (live !== null) noteReplaced(split.live, live, livePlaces);
  if (deleted !== null) noteReplaced(split.deleted, deleted, deletedPlaces);
  return { ...split, live: live ?? split.live, deleted: deleted ?? split.deleted };
}

/** One row was inserted at `at`. */
export function carrySplitInsert(split: TaskSplit<TreeTask>, next: readonly TreeTask[], at: number): TaskSplit<TreeTask> {
  const row = next[at];
  const alive = isLive(row) ? 1 : 0;
  const count = split.liveAt.length;
  const deletedHere = at < count ? split.deletedBefore[at] : split.deleted.length;
  const place = alive === 1 ? at - deletedHere : deletedHere;
  const deletedBefore = new Int32Array(count + 1);
  const liveAt = new Uint8Array(count + 1);
  deletedBefore.set(split.deletedBefore.subarray(0, at));
  liveAt.set(split.liveAt.subarray(0, at));
  deletedBefore[at] = deletedHere;
  liveAt[at] = alive;
  deletedBefore.set(split.deletedBefore.subarray(at), at + 1);
  liveAt.set(split.liveAt.subarray(at), at + 1);
  if (alive === 0) for (let k = at + 1; k <= count; k += 1) deletedBefore[k] += 1;
  const held = alive === 1 ? split.live : split.deleted;
  const side = held.slice();
  side.splice(place, 0, row);
  noteInserted(held, side, place);
  return alive === 1 ? { live: side, deleted: split.deleted, deletedBefore, liveAt } : { live: split.live, deleted: side, deletedBefore, liveAt };
}

/** The rows in [from, to) were re-placed among themselves. */
export function carrySplitPermute(split: TaskSplit<TreeTask>, next: readonly TreeTask[], from: number, to: number): TaskSplit<TreeTask> {
  // The window's live rows sit side by side in `live` from the first one's place, and so do its deleted rows.
  let deletedPlace = from < split.liveAt.length ? split.deletedBefore[from] : split.deleted.length;
  let livePlace = from - deletedPlace;
  let live: TreeTask[] | null = null;
  let deleted: TreeTask[] | null = null;
  let counts: { deletedBefore: Int32Array; liveAt: Uint8Array } | null = null;
  const livePlaces: number[] = [];
  const deletedPlaces: number[] = [];
  for (let at = from; at < to; at += 1) {
    const row = next[at];
    const alive = isLive(row) ? 1 : 0;
    // Rows that only swapped with rows of the same liveness leave the counts as they were: they are shared, not copied.
    if (counts === null && (split.deletedBefore[at] !== deletedPlace || split.liveAt[at] !== alive)) {
      counts = { deletedBefore: split.deletedBefore.slice(), liveAt: split.liveAt.slice() };
    }
    if (counts !== null) {
      counts.deletedBefore[at] = deletedPlace;
      counts.liveAt[at] = alive;
    }
    if (alive === 1) {
      if (split.live[livePlace] !== row) (live ??= split.live.slice())[livePlace] = row;
      livePlaces.push(livePlace++);
    } else {
      if (split.deleted[deletedPlace] !== row) (deleted ??= split.deleted.slice())[deletedPlace] = row;
      deletedPlaces.push(deletedPlace++);
    }
  }
  // The read model's diff compares the re-placed rows only.
  if (live !== null) noteReplaced(split.live, live, livePlaces);
  if (deleted !== null) noteReplaced(split.deleted, deleted, deletedPlaces);
  return { live: live ?? split.live, deleted: deleted ?? split.deleted, deletedBefore: counts?.deletedBefore ?? split.deletedBefore, liveAt: counts?.liveAt ?? split.liveAt };
}
