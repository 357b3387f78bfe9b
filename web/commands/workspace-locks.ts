// Workspace lock helpers that read the workspace model.
import type { WorkspaceModel } from './read-model/workspace-model';

export interface LockedProject {
  readonly id: string;
  readonly name: string;
  readonly color: string | null;
}

/** The scope's project while its lock hides it, so the view can show the lock screen instead. */
export function lockedProjectOf(input: { model: WorkspaceModel; scope: string | undefined }): { lockedProject: LockedProject | null } {
  const entry = input.scope === undefined ? undefined : input.model.projects.find((p) => p.project.id === input.scope);
  if (!entry?.hidden) return { lockedProject: null };
  const { id, name, color } = entry.project;
  return { lockedProject: { id, name, color } };
}
