// A task array's live and deleted rows, kept with the array and carried to
// arrays derived from it by an in-place edit or one insert.
import { noteInserted, noteReplaced } from '../records/derived-rows';
import { isLive, type TreeTask } from './live';

/** The live rows and the deleted rows of a task array, each in array order. */
export interface TaskSplit<T> {
  readonly live: readonly T[];
  readonly deleted: readonly T[];
  /** For each position, its place in `live` or in `deleted`. */
  readonly placeAt: Int32Array;
  /** For each position, 1 when the row is live. */
  readonly liveAt: Uint8Array;
}

export const splits = new WeakMap<readonly TreeTask[], TaskSplit<TreeTask>>();

/** The array's live and deleted rows; an array edited in place reuses its parent's with the rows replaced. */
export function splitTasks<T extends TreeTask>(tasks: readonly T[]): TaskSplit<T> {
  const held = splits.get(tasks);
  if (held) return held as unknown as TaskSplit<T>;
  const live: T[] = [];
  const deleted: T[] = [];
  const placeAt = new Int32Array(tasks.length);
  const liveAt = new Uint8Array(tasks.length);
  for (let at = 0; at < tasks.length; at += 1) {
    const task = tasks[at];
    const alive = isLive(task);
    const side = alive ? live : deleted;
    placeAt[at] = side.length;
    liveAt[at] = alive ? 1 : 0;
    side.push(task);
  }
  const split = { live, deleted, placeAt, liveAt };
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
    const place = split.placeAt[at];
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
  let before = at - 1;
  while (before >= 0 && split.liveAt[before] !== alive) before -= 1;
  const place = before < 0 ? 0 : split.placeAt[before] + 1;
  const placeAt = new Int32Array(next.length);
  const liveAt = new Uint8Array(next.length);
  placeAt.set(split.placeAt.subarray(0, at));
  liveAt.set(split.liveAt.subarray(0, at));
  placeAt[at] = place;
  liveAt[at] = alive;
  liveAt.set(split.liveAt.subarray(at), at + 1);
  for (let k = at; k < split.placeAt.length; k += 1) {
    placeAt[k + 1] = split.placeAt[k] + (split.liveAt[k] === alive ? 1 : 0);
  }
  const held = alive ? split.live : split.deleted;
  const side = held.slice();
  side.splice(place, 0, row);
  noteInserted(held, side, place);
  return alive ? { live: side, deleted: split.deleted, placeAt, liveAt } : { live: split.live, deleted: side, placeAt, liveAt };
}

/** The rows in [from, to) were re-placed among themselves. */
export function carrySplitPermute(split: TaskSplit<TreeTask>, next: readonly TreeTask[], from: number, to: number): TaskSplit<TreeTask> {
  // The window's live rows sit side by side in `live` from the first one's place, and so do its deleted rows.
  let livePlace = -1;
  let deletedPlace = -1;
  for (let at = from; at < to && (livePlace < 0 || deletedPlace < 0); at += 1) {
    if (split.liveAt[at] === 1) livePlace = livePlace < 0 ? split.placeAt[at] : livePlace;
    else deletedPlace = deletedPlace < 0 ? split.placeAt[at] : deletedPlace;
  }
  const live = split.live.slice();
  const deleted = split.deleted.slice();
  const placeAt = split.placeAt.slice();
  const liveAt = split.liveAt.slice();
  for (let at = from; at < to; at += 1) {
    const row = next[at];
    if (isLive(row)) {
      placeAt[at] = livePlace;
      liveAt[at] = 1;
      live[livePlace++] = row;
    } else {
      placeAt[at] = deletedPlace;
      liveAt[at] = 0;
      deleted[deletedPlace++] = row;
    }
  }
  return { live, deleted, placeAt, liveAt };
}
