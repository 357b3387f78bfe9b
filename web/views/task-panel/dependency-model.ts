// What the dependencies section and its picker show: the open task's
// predecessors in model order, and the tasks it may still wait for.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { checkDependencyLink, dependencyCandidates, type DependencyLink } from '../../core/dependencies';
import { foldText } from '../../core/text-fold';
import { rowsById } from '../models/view-index';

export type DepTask = { readonly id: string; readonly title: string };

const live = (l: DependencyLink) => (l.deletedAt ?? null) === null;

/** The tasks the open task waits for, in the model's task order. */
export function predecessorsOf(model: WorkspaceModel, links: readonly DependencyLink[], taskId: string): DepTask[] {
  const before = new Set(links.filter((l) => live(l) && l.successorId === taskId).map((l) => l.predecessorId));
  return model.tasks.filter((r) => before.has(r.task.id)).map((r) => ({ id: r.task.id, title: r.task.title }));
}

/** Tasks that can become predecessors without a loop or a repeat, filtered by title. */
export function pickerCandidates(model: WorkspaceModel, links: readonly DependencyLink[], taskId: string, query: string): DepTask[] {
  const q = foldText(query.trim());
  const tasks = model.tasks.map((r) => r.task);
  return dependencyCandidates(tasks, links, taskId)
    .filter((t) => checkDependencyLink(links, t.id, taskId) === 'ok')
    .filter((t) => q === '' || foldText(t.title).includes(q))
    .map((t) => ({ id: t.id, title: t.title }));
}

/** The task as the section and picker see it: absent, view only, or editable. */
export function dependencyTaskOf(model: WorkspaceModel, taskId: string): { readonly title: string; readonly readonly: boolean } | null {
  const row = rowsById(model).get(taskId);
  return row ? { title: row.task.title, readonly: row.access === 'viewer' } : null;
}
