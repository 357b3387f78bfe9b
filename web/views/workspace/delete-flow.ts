// Confirming a list or project delete: every local check first (the
// confirmation, the comment and attachment counts, the timer), then the end
// of the user's own share, and only then the delete command.
import { readD031DeleteConfirmation, readD031DeleteTimer, type TaskCounts } from '../../app/data/delete-readers';
import type { ListDeleteAnswer, ProjectDeleteAnswer } from '../../app/data/delete-readers';
import type { WorkspaceApp } from './workspace-app';
import { prepareWorkspace } from './workspace-app';

/** The sharing service as deletes use it: members of a share the user owns, and ending that share. */
export type WorkspaceSharing = {
  /** The other members' names when the user owns a share of it, else null. */
  ownedShare(kind: 'list' | 'project', id: string): readonly string[] | null;
  /** True once the share has ended. */
  endShare(kind: 'list' | 'project', id: string): Promise<boolean>;
  /** Asks for the members of a share the user owns; `ownedShare` names them once they arrive. */
  load(kind: 'list' | 'project', id: string): Promise<void>;
  subscribe(listener: () => void): () => void;
};

type CountRepos = { readonly comments: { countsByTask(): Promise<TaskCounts> }; readonly attachments: { countsByTask(): Promise<TaskCounts> } };

/** The comment and attachment counts the list dialog is built on. */
export async function readDeleteCounts(app: WorkspaceApp): Promise<{ comments: TaskCounts; attachments: TaskCounts }> {
  await prepareWorkspace(app);
  const repos = app.repos as CountRepos | null; // the window's repositories carry both count readers
  if (!repos) throw new Error('No open workspace');
  const [comments, attachments] = await Promise.all([repos.comments.countsByTask(), repos.attachments.countsByTask()]);
  return { comments, attachments };
}

export function deleteFacts(app: WorkspaceApp, kind: 'deleteList' | 'deleteProject', id: string, counts: { comments: TaskCounts; attachments: TaskCounts } | null) {
  return readD031DeleteConfirmation(app, kind, id, counts?.comments ?? {}, counts?.attachments ?? {});
}

export type DeleteOutcome = { readonly ok: true } | { readonly ok: false; readonly error: string };

function stoppedToasts(app: WorkspaceApp, names: readonly string[]): void {
  for (const name of names) app.feedback.toast({ key: 'share.toast.stopped', params: { name }, tone: 'info' });
}

async function endShares(sharing: WorkspaceSharing, items: readonly { kind: 'list' | 'project'; id: string; name: string }[]): Promise<{ ended: string[]; ok: boolean }> {
  const ended: string[] = [];
  for (const item of items) {
    if (!(await sharing.endShare(item.kind, item.id))) return { ended, ok: false };
    ended.push(item.name);
  }
  return { ended, ok: true };
}

export async function confirmListDelete(app: WorkspaceApp, sharing: WorkspaceSharing, answer: Pick<ListDeleteAnswer, 'facts' | 'confirmation'>): Promise<DeleteOutcome> {
  const failed: DeleteOutcome = { ok: false, error: 'del.listFailed' };
  const { listId, name } = answer.facts;
  if (answer.confirmation === null) return failed;
  await prepareWorkspace(app);
  let timer;
  try {
    timer = await readD031DeleteTimer(app, answer.confirmation);
  } catch {
    return failed;
  }
  const shared = sharing.ownedShare('list', listId) !== null ? [{ kind: 'list' as const, id: listId, name }] : [];
  const shares = await endShares(sharing, shared);
  if (!shares.ok) {
    stoppedToasts(app, shares.ended);
    return failed;
  }
  const outcome = await app.commands.run('list.delete', { listId, timer, confirmation: answer.confirmation }).catch(() => null);
  if (outcome?.ok) return { ok: true };
  stoppedToasts(app, shares.ended);
  return failed;
}

export async function confirmProjectDelete(
  app: WorkspaceApp, sharing: WorkspaceSharing, answer: Pick<ProjectDeleteAnswer, 'facts' | 'confirmation'>, choice: 'keep' | 'all',
): Promise<DeleteOutcome> {
  const { projectId, exclusiveListIds } = answer.facts;
  if (answer.confirmation === null) return { ok: false, error: 'admin.err.generic' };
  await prepareWorkspace(app);
  let timer;
  try {
    timer = await readD031DeleteTimer(app, answer.confirmation);
  } catch {
    return { ok: false, error: 'admin.err.generic' };
  }
  const titleOf = (id: string) => app.readModel.get().lists.find((l) => l.list.id === id)?.list.title ?? '';
  const shared = choice === 'all'
    ? exclusiveListIds.filter((id) => sharing.ownedShare('list', id) !== null).map((id) => ({ kind: 'list' as const, id, name: titleOf(id) }))
    : [];
  const shares = await endShares(sharing, shared);
  if (!shares.ok) {
    stoppedToasts(app, shares.ended);
    return { ok: false, error: 'del.projectDeleteFailed' };
  }
  const outcome = await app.commands.run('project.delete', { projectId, choice, timer, confirmation: answer.confirmation }).catch(() => null);
  if (outcome?.ok) return { ok: true };
  stoppedToasts(app, shares.ended);
  return { ok: false, error: shares.ended.length > 0 ? 'del.projectDeleteFailed' : 'admin.err.generic' };
}
