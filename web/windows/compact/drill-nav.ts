// Moving along the compact window's drill path: open, back and breadcrumb,
// each answering the next stack and the item to focus after it.
import type { Route } from '../../app/routing/route';
import { ALL, type DrillPlace } from '../../views/models/drill-place';

export type DrillStep = { readonly stack: readonly DrillPlace[]; readonly focus: string | null };

/** The item a place stands for in the level above it. */
export function itemOf(place: DrillPlace): string | null {
  switch (place.level) {
    case 'projects': return null;
    case 'lists': return place.project;
    case 'tasks': return place.list;
    case 'task': return place.task;
  }
}

export const openPlace = (stack: readonly DrillPlace[], place: DrillPlace): DrillStep => ({ stack: [...stack, place], focus: null });

export function goBack(stack: readonly DrillPlace[]): DrillStep {
  if (stack.length <= 1) return { stack, focus: null };
  return { stack: stack.slice(0, -1), focus: itemOf(stack[stack.length - 1] as DrillPlace) };
}

/** Keeps the first `index` + 1 places; focus on the item of the place that followed. */
export function goToCrumb(stack: readonly DrillPlace[], index: number): DrillStep {
  if (index < 0 || index >= stack.length - 1) return { stack, focus: null };
  return { stack: stack.slice(0, index + 1), focus: itemOf(stack[index + 1] as DrillPlace) };
}

/** The place of a task row shown at `place`: its list stays, "all" above the tasks level. */
export function taskPlaceOf(place: DrillPlace, taskId: string): DrillPlace | null {
  switch (place.level) {
    case 'projects': return null;
    case 'lists': return { level: 'task', project: place.project, list: ALL, task: taskId };
    case 'tasks':
    case 'task': return { level: 'task', project: place.project, list: place.list, task: taskId };
  }
}

/** Where the main window shows the same place. */
export function fullRouteOf(place: DrillPlace): Route {
  const scope = place.level !== 'projects' && place.project !== ALL ? { scope: place.project } : {};
  switch (place.level) {
    case 'projects': return { view: 'workspace', list: 'all' };
    case 'lists': return { view: 'workspace', list: 'all', ...scope };
    case 'tasks': return { view: 'workspace', list: place.list, ...scope };
    case 'task': return { view: 'workspace', list: place.list, ...scope, panel: { taskId: place.task } };
  }
}
