// Committing the sidebar's inline name fields: create or rename a project or
// list; a blank name cancels, and a failed save reopens the field with the draft.
import type { RunOutcome } from '../../commands/run-types';
import { openList, prepareWorkspace, setWorkspaceScope, type WorkspaceApp } from './workspace-app';

export type NameEdit = { readonly mode: 'create'; readonly text: string } | { readonly mode: 'rename'; readonly id: string; readonly text: string };
export type NameCommit = NameEdit & { readonly kind: 'project' | 'list' };

function reopen(app: WorkspaceApp, commit: NameCommit): void {
  app.ui.patch(commit.mode === 'create'
    ? { creating: commit.kind, nameDraft: commit.text }
    : { renaming: commit.id, nameDraft: commit.text });
}

/**
 * Closes the field and runs the save; a blank name does nothing, a save that
 * throws or fails reopens the field with the draft. After a create, `created`
 * gets the new id once the read model has it. Resolves true once saved.
 */
async function saveName(
  app: WorkspaceApp, commit: NameCommit, send: () => Promise<RunOutcome>, created: (id: string) => void,
): Promise<boolean> {
  app.ui.patch(commit.mode === 'create' ? { creating: null, nameDraft: null } : { renaming: null, nameDraft: null });
  if (commit.text.trim() === '') return false;
  let outcome: RunOutcome;
  try {
    await prepareWorkspace(app);
    outcome = await send();
  } catch {
    reopen(app, commit);
    app.feedback.toast({ key: 'toast.saveFailed', params: { title: commit.text.trim() }, tone: 'error' });
    return false;
  }
  if (!outcome.ok) {
    reopen(app, commit);
    return false;
  }
  if (commit.mode === 'rename') {
    app.ui.patch({ navFocus: commit.id });
    return true;
  }
  await app.readModel.settled();
  const id = outcome.result.consequences?.[commit.kind === 'list' ? 'listId' : 'projectId'];
  if (typeof id === 'string') {
    created(id);
    app.ui.patch({ navFocus: id });
  }
  return true;
}

/** Creates a list in the scope, which then opens, or renames one. */
export function createOrRenameList(app: WorkspaceApp, edit: NameEdit): Promise<boolean> {
  const name = edit.text;
  return saveName(app, { ...edit, kind: 'list' }, () => (edit.mode === 'rename'
    ? app.commands.run('list.rename', { id: edit.id, name })
    : app.commands.run('list.create', { name, projectId: app.ui.get().scope })), (id) => openList(app, id));
}

function createOrRenameProject(app: WorkspaceApp, edit: NameEdit): Promise<boolean> {
  const name = edit.text;
  return saveName(app, { ...edit, kind: 'project' }, () => (edit.mode === 'rename'
    ? app.commands.run('project.rename', { id: edit.id, name })
    : app.commands.run('project.create', { name })), (id) => {
    setWorkspaceScope(app, id);
    app.feedback.toast({ key: 'toast.projectCreated', params: { name: name.trim() }, tone: 'success' });
  });
}

/** Closes the field and saves the name; resolves true once it is saved. */
export function commitName(app: WorkspaceApp, commit: NameCommit): Promise<boolean> {
  return commit.kind === 'list' ? createOrRenameList(app, commit) : createOrRenameProject(app, commit);
}
