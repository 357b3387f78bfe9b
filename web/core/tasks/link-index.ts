// Memberships by task and by list, held as positions so that an array whose
// rows were replaced in place (a reorder) shares its parent's index, and one
// with links appended (a creation) stacks a few keys over it.
import { noteAppended, noteReplaced } from '../records/derived-rows';

export interface TaskListLink {
  readonly taskId: string;
  readonly listId: string;
}

type Positions = { get(key: string): readonly number[] | undefined };

interface LinkShape {
  readonly byTask: Positions;
  readonly byList: Positions;
  /** Appends stacked over the built shape. */
  readonly depth: number;
}

/** Past this many stacked appends a fresh build is cheaper than the lookups. */
const MAX_DEPTH = 16;

// One shape per array; an array must not be mutated after it is indexed.
const shapes = new WeakMap<readonly TaskListLink[], LinkShape>();

function push(map: Map<string, number[]>, key: string, at: number): void {
  const list = map.get(key);
  if (list) list.push(at);
  else map.set(key, [at]);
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
  const shape = { byTask, byList, depth: 0 };
  shapes.set(links, shape);
  return shape;
}

/** The parent's positions with these keys' positions grown. */
function over(parent: Positions, grown: Map<string, number[]>): Positions {
  return { get: (key) => grown.get(key) ?? parent.get(key) };
}

/** A copy with `added` appended; the index carries over as a thin layer. */
export function appendLinks<T extends TaskListLink>(links: readonly T[], added: readonly T[]): T[] {
  const out = [...links, ...added];
  noteAppended(links, out);
  const shape = shapes.get(links);
  if (shape === undefined || shape.depth >= MAX_DEPTH || added.length === 0) return out;
  const byTask = new Map<string, number[]>();
  const byList = new Map<string, number[]>();
  added.forEach((link, k) => {
    const at = links.length + k;
    byTask.set(link.taskId, [...(byTask.get(link.taskId) ?? shape.byTask.get(link.taskId) ?? []), at]);
    byList.set(link.listId, [...(byList.get(link.listId) ?? shape.byList.get(link.listId) ?? []), at]);
  });
  shapes.set(out, { byTask: over(shape.byTask, byTask), byList: over(shape.byList, byList), depth: shape.depth + 1 });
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

function replaceAt<T extends TaskListLink>(links: readonly T[], shape: LinkShape, positions: readonly number[], change: (link: T) => T): readonly T[] {
  const out = links.slice();
  let kept = true;
  for (const at of positions) {
    const next = change(links[at]);
    out[at] = next;
    kept &&= next.taskId === links[at].taskId && next.listId === links[at].listId;
  }
  if (kept) shapes.set(out, shape);
  noteReplaced(links, out, positions);
  return out;
}

/** A copy with the list's links changed in place; each must keep its task and list, so the index carries over. */
export function replaceInList<T extends TaskListLink>(links: readonly T[], listId: string, change: (link: T) => T): readonly T[] {
  const shape = shapeOf(links);
  return replaceAt(links, shape, shape.byList.get(listId) ?? [], change);
}
