// The task an editor shows, and why a panel shows no editor: both read from
// the workspace model and the panel's state.
import type { WorkspaceModel } from '../commands/read-model/workspace-model';
import { taskLookup, type TaskFacts } from '../views/models/read-queries';

export type EditorTask = TaskFacts & { readonly ownerName?: string | null };

export type GoneKind = 'deleted' | 'locked' | 'noaccess' | 'notfound' | 'offline';
export type PanelTarget = { readonly taskId: string; readonly state?: string };

const lookups = new WeakMap<WorkspaceModel, ReturnType<typeof taskLookup>>();

/** The editor's task, or null while the model does not hold it. */
export function editorTaskOf(model: WorkspaceModel, taskId: string): EditorTask | null {
  let lookup = lookups.get(model);
  if (!lookup) lookups.set(model, (lookup = taskLookup({ model })));
  return lookup.task(taskId);
}

const VISIBILITY: Readonly<Record<string, GoneKind | null>> = { visible: null, deleted: 'deleted', locked: 'locked', noAccess: 'noaccess' };

/**
 * The panel's own state when it has one other than "loading"; else, once the model
 * is loaded and does not show the task, the access row's verdict (an unknown id is no access).
 */
export function goneKindOf(panel: PanelTarget, loaded: boolean, model: WorkspaceModel): { kind: GoneKind; derived: boolean } | null {
  if (panel.state !== undefined && panel.state !== 'loading') return { kind: panel.state as GoneKind, derived: false };
  if (!loaded || panel.state === 'loading' || editorTaskOf(model, panel.taskId) !== null) return null;
  const row = model.access.rows.get(panel.taskId);
  return { kind: (row ? VISIBILITY[row.visibility] : null) ?? 'noaccess', derived: true };
}
