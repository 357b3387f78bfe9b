// The upcoming model kept from one read model to the next: when a few rows
// change, their cards and places are redone and every other row keeps its
// card and its place in the sorted buckets, instead of sorting and drawing
// every task again. Anything else that changes builds it afresh.
import { localDateOf } from '../../core/calendar/zone';
import { compareByPriorityDue } from '../../core/tasks/due';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { rowsById } from '../models/view-index';
import {
  candidateOf, cardContextOf, drawnBuckets, listedRow, sortedCandidates, upcomingFrom, upcomingRowOf, UPCOMING_KEYS,
  type BucketRows, type Candidate, type UpcomingInput, type UpcomingKey, type UpcomingModel, type UpcomingRow,
} from './upcoming-model';

/** Past this many changed rows a fresh build is as cheap as the patch. */
const MAX_CHANGED = 256;

type Built = {
  readonly input: UpcomingInput;
  readonly groups: ReadonlyMap<UpcomingKey, BucketRows>;
  readonly result: UpcomingModel;
};

const sameSettings = (a: UpcomingInput, b: UpcomingInput) =>
  a.now === b.now && a.zone === b.zone && a.scope === b.scope && a.week.firstDay === b.week.firstDay && a.compareTitles === b.compareTitles
  && a.showDone === b.showDone && a.lingering === b.lingering && a.facts === b.facts;

const sameIds = (a: readonly string[] | undefined, b: readonly string[] | undefined) =>
  a === b || (a !== undefined && b !== undefined && a.length === b.length && a.every((id, k) => b[k] === id));

/**
 * The row shows the same: the same task object (a read-back keeps the objects
 * of unchanged tasks), access and lists. A full build of the model makes new
 * rows for every task, so identity alone would redraw them all.
 */
function sameRow(a: TaskRow, b: TaskRow, prev: WorkspaceModel, next: WorkspaceModel): boolean {
  if (a === b) return prev.rootListIds === next.rootListIds || a.task.parentId !== null || sameIds(prev.rootListIds.get(a.task.id), next.rootListIds.get(a.task.id));
  return a.task === b.task && a.rootId === b.rootId && a.access === b.access && a.visibility === b.visibility && sameIds(a.listIds, b.listIds)
    && (a.task.parentId !== null || sameIds(prev.rootListIds.get(a.task.id), next.rootListIds.get(a.task.id)));
}

/** The list chips read the same: the same list rows, shown or hidden alike. */
const sameLists = (prev: WorkspaceModel, next: WorkspaceModel) =>
  prev.lists === next.lists || (prev.lists.length === next.lists.length
    && prev.lists.every((l, k) => next.lists[k]?.list === l.list && next.lists[k]?.hidden === l.hidden));

/**
 * The ids whose rows differ between the models (new or changed, and gone),
 * or null when the rows both hold are not in the same order (a move), an id
 * repeats, or too many changed.
 */
export function changedRows(prev: WorkspaceModel, next: WorkspaceModel): { changed: Set<string>; gone: Set<string> } | null {
  const before = rowsById(prev);
  const after = rowsById(next);
  if (before.size !== prev.tasks.length || after.size !== next.tasks.length) return null;
  const changed = new Set<string>();
  const gone = new Set<string>();
  let i = 0;
  let j = 0;
  while (i < prev.tasks.length || j < next.tasks.length) {
    const a = prev.tasks[i];
    const b = next.tasks[j];
    if (a !== undefined && b !== undefined && a.task.id === b.task.id) {
      if (!sameRow(a, b, prev, next)) changed.add(b.task.id);
      i += 1;
      j += 1;
    } else if (a !== undefined && !after.has(a.task.id)) {
      gone.add(a.task.id);
      i += 1;
    } else if (b !== undefined && !before.has(b.task.id)) {
      changed.add(b.task.id);
      j += 1;
    } else return null;
    if (changed.size + gone.size > MAX_CHANGED) return null;
  }
  return { changed, gone };
}

/** The task and every task above it, in either model: their progress and children may differ. */
function withAncestors(ids: Iterable<string>, models: readonly ReadonlyMap<string, TaskRow>[]): Set<string> {
  const out = new Set<string>();
  for (const id of ids) {
    out.add(id);
    for (const byId of models) {
      let parent = byId.get(id)?.task.parentId ?? null;
      while (parent !== null && !out.has(parent)) {
        out.add(parent);
        parent = byId.get(parent)?.task.parentId ?? null;
      }
    }
  }
  return out;
}

/** Where `c` goes in a sorted bucket: after every candidate that sorts before it. */
function placeOf(list: readonly Candidate[], c: Candidate, before: (a: Candidate, b: Candidate) => number): number {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (before(list[mid] as Candidate, c) <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

type Pending = { candidates: Candidate[]; rows: (UpcomingRow | null)[] };

/** The last buckets less the dirty rows; a kept row whose parent changed or went is drawn again. */
function keptBuckets(last: Built, dirty: ReadonlySet<string>, parentMoved: (id: string) => boolean): Map<UpcomingKey, Pending> {
  const out = new Map<UpcomingKey, Pending>();
  for (const key of UPCOMING_KEYS) {
    const group = last.groups.get(key);
    const kept: Pending = { candidates: [], rows: [] };
    if (group !== undefined) {
      for (let k = 0; k < group.candidates.length; k += 1) {
        const c = group.candidates[k] as Candidate;
        const { task } = c.row;
        if (dirty.has(task.id)) continue;
        kept.candidates.push(c);
        kept.rows.push(task.parentId !== null && parentMoved(task.parentId) ? null : (group.rows[k] as UpcomingRow));
      }
    }
    out.set(key, kept);
  }
  return out;
}

function patch(last: Built, input: UpcomingInput): Built | null {
  const prev = last.input.model;
  const { model } = input;
  if (input.scope !== null || !sameLists(prev, model)) return null;
  const diff = changedRows(prev, model);
  if (diff === null) return null;
  const after = rowsById(model);
  const dirty = withAncestors([...diff.changed, ...diff.gone], [rowsById(prev), after]);
  const pending = keptBuckets(last, dirty, (id) => diff.changed.has(id) || diff.gone.has(id));
  // Ties keep the model's order, as the full build's stable sort does.
  // Kept candidates may hold the row objects of the model before, so places go by id.
  let positions: Map<string, number> | null = null;
  const at = (c: Candidate) => (positions ??= new Map(model.tasks.map((r, k) => [r.task.id, k]))).get(c.row.task.id) ?? -1;
  const before = (a: Candidate, b: Candidate) =>
    compareByPriorityDue(a.row.task, b.row.task, input.compareTitles) || at(a) - at(b);
  const today = localDateOf(input.now, input.zone);
  for (const id of dirty) {
    const row = after.get(id);
    if (row === undefined || !listedRow(row)) continue;
    const c = candidateOf(row, today, input);
    if (c === null) continue;
    const bucket = pending.get(c.key) as Pending;
    const place = placeOf(bucket.candidates, c, before);
    bucket.candidates.splice(place, 0, c);
    bucket.rows.splice(place, 0, null);
  }
  const context = cardContextOf(input);
  const groups = new Map<UpcomingKey, BucketRows>();
  for (const [key, { candidates, rows }] of pending) {
    groups.set(key, { candidates, rows: rows.map((r, k) => r ?? upcomingRowOf(candidates[k] as Candidate, context, after)) });
  }
  return { input, groups, result: upcomingFrom(input, groups) };
}

function build(input: UpcomingInput): Built {
  const groups = drawnBuckets(input, sortedCandidates(input));
  return { input, groups, result: upcomingFrom(input, groups) };
}

/** An `upcomingModel` that patches its last answer when only the model moved on by a few rows. */
export function createUpcomingMemo(): (input: UpcomingInput) => UpcomingModel {
  let last: Built | null = null;
  return (input) => {
    if (last !== null && last.input.model === input.model && sameSettings(last.input, input)) return last.result;
    const patched = last !== null && sameSettings(last.input, input) ? patch(last, input) : null;
    last = patched ?? build(input);
    return last.result;
  };
}
