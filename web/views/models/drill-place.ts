// The compact window's drill-down path: places from the projects down to one
// task, the place it stores, and how much of a stored path still stands.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';

export type DrillPlace =
  | { readonly level: 'projects' }
  | { readonly level: 'lists'; readonly project: string }
  | { readonly level: 'tasks'; readonly project: string; readonly list: string }
  | { readonly level: 'task'; readonly project: string; readonly list: string; readonly task: string };

export type StoredPlace = { readonly drillLevel: DrillPlace['level']; readonly drillItemId?: string };

export const ALL = 'all';
const ROOT: DrillPlace = Object.freeze({ level: 'projects' });

export function storedPlaceOf(place: DrillPlace): StoredPlace {
  switch (place.level) {
    case 'projects': return { drillLevel: 'projects' };
    case 'lists': return { drillLevel: 'lists', drillItemId: place.project };
    case 'tasks': return { drillLevel: 'tasks', drillItemId: `${place.project}/${place.list}` };
    case 'task': return { drillLevel: 'task', drillItemId: `${place.project}/${place.list}/${place.task}` };
  }
}

/** Ancestors of a task through the access rows, outermost first, stopping on a loop. */
function ancestorsOf(model: WorkspaceModel, taskId: string): string[] {
  const out: string[] = [];
  const seen = new Set([taskId]);
  let parent = model.access.rows.get(taskId)?.task.parentId ?? null;
  while (parent !== null && !seen.has(parent)) {
    seen.add(parent);
    out.unshift(parent);
    parent = model.access.rows.get(parent)?.task.parentId ?? null;
  }
  return out;
}

/** The stack of places a stored place stands for; anything unreadable is the root. */
export function drillStack(model: WorkspaceModel, stored: StoredPlace | null | undefined): DrillPlace[] {
  const parts = (stored?.drillItemId ?? '').split('/');
  const [project, list, task] = parts;
  const level = stored?.drillLevel;
  const want = level === 'lists' ? 1 : level === 'tasks' ? 2 : level === 'task' ? 3 : 0;
  if (want === 0 || parts.length !== want || parts.some((p) => p === '')) return [ROOT];
  const stack: DrillPlace[] = [ROOT, { level: 'lists', project: project as string }];
  if (want >= 2) stack.push({ level: 'tasks', project: project as string, list: list as string });
  if (want === 3) {
    for (const id of [...ancestorsOf(model, task as string), task as string]) {
      stack.push({ level: 'task', project: project as string, list: list as string, task: id });
    }
  }
  return stack;
}

type PlaceState = 'shown' | 'hidden' | 'missing';

function projectState(model: WorkspaceModel, id: string): PlaceState {
  if (id === ALL) return 'shown';
  const entry = model.projects.find((p) => p.project.id === id);
  return entry === undefined ? 'missing' : entry.hidden ? 'hidden' : 'shown';
}

function listState(model: WorkspaceModel, id: string): PlaceState {
  if (id === ALL) return 'shown';
  const entry = model.lists.find((l) => l.list.id === id);
  return entry === undefined ? 'missing' : entry.hidden || entry.unlisted ? 'hidden' : 'shown';
}

function taskState(model: WorkspaceModel, id: string): PlaceState {
  const row = model.access.rows.get(id);
  if (row === undefined || row.visibility === 'deleted' || row.visibility === 'noAccess') return 'missing';
  return row.visibility === 'locked' ? 'hidden' : 'shown';
}

const stateOf = (model: WorkspaceModel, place: DrillPlace): PlaceState =>
  place.level === 'lists' ? projectState(model, place.project)
    : place.level === 'tasks' ? listState(model, place.list)
      : place.level === 'task' ? taskState(model, place.task) : 'shown';

const idOf = (place: DrillPlace): string | null => {
  const id = place.level === 'lists' ? place.project : place.level === 'tasks' ? place.list : place.level === 'task' ? place.task : null;
  return id === ALL ? null : id;
};

/** How much of a stack still stands, and the id focus goes to where it was cut. */
export function drillPath(model: WorkspaceModel, stack: readonly DrillPlace[], restore: boolean): { readonly stack: DrillPlace[]; readonly focus: string | null } {
  const out: DrillPlace[] = [ROOT];
  for (const place of stack.slice(1)) {
    const state = stateOf(model, place);
    if (state === 'hidden' || (restore && state === 'missing')) return { stack: out, focus: idOf(place) };
    out.push(place);
  }
  return { stack: out, focus: null };
}
