// Committing the sidebar's inline name fields: create or rename a project or
// list; a blank name cancels, and a failed save reopens the field with the draft.
import type { RunOutcome } from '../../commands/run-types';
import { openList, prepareWorkspace, setWorkspaceScope, type WorkspaceApp } from './workspace-app';

export type NameCommit =
  | { readonly kind: 'project' | 'list'; readonly mode: 'create'; readonly text: string }
  | { readonly kind: 'project' | 'list'; readonly mode: 'rename'; readonly id: string; readonly text: string };

function reopen(app: WorkspaceApp, commit: NameCommit): void {
  app.ui.patch(commit.mode === 'create'
    ? { creating: commit.kind, nameDraft: commit.text }
    : { renaming: commit.id, nameDraft: commit.text });
}

async function run(app: WorkspaceApp, commit: NameCommit): Promise<RunOutcome | null> {
  await prepareWorkspace(app);
  const name = commit.text;
  const scope = app.ui.get().scope;
  if (commit.mode === 'rename') return app.commands.run(commit.kind === 'project' ? 'project.rename' : 'list.rename', { id: commit.id, name });
  if (commit.kind === 'project') return app.commands.run('project.create', { name });
  return app.commands.run('list.create', { name, projectId: scope });
}

/** Closes the field and saves the name; resolves true once it is saved. */
export async function commitName(app: WorkspaceApp, commit: NameCommit): Promise<boolean> {
  app.ui.patch(commit.mode === 'create' ? { creating: null, nameDraft: null } : { renaming: null, nameDraft: null });
  if (commit.text.trim() === '') return false;
  let outcome: RunOutcome | null;
  try {
    outcome = await run(app, commit);
  } catch {
    reopen(app, commit);
    app.feedback.toast({ key: 'toast.saveFailed', params: { title: commit.text.trim() }, tone: 'error' });
    return false;
  }
  if (!outcome?.ok) {
    reopen(app, commit);
    return false;
  }
  if (commit.mode === 'rename') {
    app.ui.patch({ navFocus: commit.id });
    return true;
  }
  await app.readModel.settled();
  const made = outcome.result.consequences ?? {};
  if (commit.kind === 'project' && typeof made.projectId === 'string') {
    setWorkspaceScope(app, made.projectId);
    app.feedback.toast({ key: 'toast.projectCreated', params: { name: commit.text.trim() }, tone: 'success' });
    app.ui.patch({ navFocus: made.projectId });
  } else if (typeof made.listId === 'string') {
    openList(app, made.listId);
    app.ui.patch({ navFocus: made.listId });
  }
  return true;
}
