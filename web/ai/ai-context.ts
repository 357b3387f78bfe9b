// What an AI request may see of the user's data: never a task of a locked
// list or project, and never a list or project the user may only view.
import { roleOfList } from '../core/access/share-index';
import type { Level } from '../core/levels';
import type { Quadrant } from '../core/records/fields';
import { dueStateOf, quadrantOf } from '../core/tasks/due';
import { isLive } from '../core/tasks/live';
import type { TaskRow, WorkspaceModel } from '../commands/read-model/workspace-model';
import { cutText } from './ai-cloud-client';
import { aiPlanInputLimits } from './ai-limits';
import type { AiDue } from './ai-types';

export type AiTaskSnapshot = {
  readonly id: string;
  readonly title: string;
  readonly notes: string | null;
  readonly importance: Level;
  readonly urgency: Level;
  readonly quadrant: Quadrant | 'none';
  readonly due: AiDue;
  readonly readonly: boolean;
};

export const quadrantOrNone = (importance: Level, urgency: Level): Quadrant | 'none' => quadrantOf(importance, urgency) ?? 'none';

const visibleRow = (model: WorkspaceModel, id: string): TaskRow | null => {
  const row = model.access.rows.get(id);
  return row !== undefined && row.visibility === 'visible' ? row : null;
};

export function aiTaskSnapshots({ model, now }: { model: WorkspaceModel; now: string | Date }) {
  const kept = new Map<string, AiTaskSnapshot | null>();
  const build = (id: string): AiTaskSnapshot | null => {
    const row = visibleRow(model, id);
    if (row === null) return null;
    const { task } = row;
    return {
      id, title: task.title, notes: task.notes ?? null, importance: task.importance, urgency: task.urgency,
      quadrant: quadrantOrNone(task.importance, task.urgency), due: dueStateOf(task, now), readonly: row.access === 'viewer',
    };
  };
  return {
    task(id: string): AiTaskSnapshot | null {
      if (!kept.has(id)) kept.set(id, build(id));
      return kept.get(id) ?? null;
    },
  };
}

const inLockedList = (model: WorkspaceModel, row: TaskRow): boolean => {
  const { effective } = model.access.locks;
  return effective.has(row.task.listId) || row.listIds.some((l) => effective.has(l));
};

export function aiExcludedTaskIds(model: WorkspaceModel): ReadonlySet<string> {
  const out = new Set(model.aiExcludedTasks);
  if (model.access.locks.effective.size === 0) return out;
  for (const row of model.tasks) if (inLockedList(model, row)) out.add(row.task.id);
  return out;
}

export function isAiExcluded(model: WorkspaceModel, taskId: string): boolean {
  if (model.aiExcludedTasks.has(taskId)) return true;
  if (model.access.locks.effective.size === 0) return false;
  const row = visibleRow(model, taskId);
  return row !== null && inLockedList(model, row);
}

export function aiSubtaskTitles(model: WorkspaceModel, parentId: string): string[] {
  return model.tasks
    .filter((row) => row.task.parentId === parentId && isLive(row.task) && !isAiExcluded(model, row.task.id))
    .map((row) => row.task.title);
}

export type AiPlanNames = {
  readonly lists: readonly { readonly id: string; readonly name: string }[];
  readonly projects: readonly { readonly id: string; readonly name: string }[];
};

type Named = { readonly id: string; readonly name: string; readonly order: number };

function namesOf(items: readonly Named[]) {
  const taken = new Set<string>();
  const out: { id: string; name: string }[] = [];
  const sorted = [...items].sort((a, b) => a.order - b.order || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  for (const item of sorted) {
    const same = item.name.trimEnd();
    if (item.name.trim() === '' || taken.has(same)) continue;
    taken.add(same);
    out.push({ id: item.id, name: cutText(item.name, aiPlanInputLimits.nameChars) });
    if (out.length === aiPlanInputLimits.names) break;
  }
  return out;
}

/** The lists and projects a plan may name and write into: unlocked, and not shared with the user to view only. */
export function aiPlanNames(model: WorkspaceModel): AiPlanNames {
  const { locks, shares } = model.access;
  const lists = model.lists
    .filter((e) => isLive(e.list) && e.lock === 'none' && !locks.effective.has(e.list.id) && roleOfList(e.list.id, shares) !== 'viewer')
    .map((e) => ({ id: e.list.id, name: e.list.title, order: e.list.order }));
  const projects = model.projects
    .filter((e) => isLive(e.project) && !e.locked && shares.projectRole.get(e.project.id) !== 'viewer')
    .map((e) => ({ id: e.project.id, name: e.project.name, order: e.project.order }));
  return { lists: namesOf(lists), projects: namesOf(projects) };
}

/** Whether the task may take AI writes now: visible and not view-only. */
export function aiTaskWritable(model: WorkspaceModel, taskId: string): boolean {
  const row = visibleRow(model, taskId);
  return row !== null && row.access !== 'viewer';
}
