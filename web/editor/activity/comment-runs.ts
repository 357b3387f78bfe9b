// The comment commands as the editor runs them: each reloads the task's rows
// on success; a failure's toast makes way for the section's inline message.
import type { AppContainer } from '../../app/app';
import { switchDraftsOf } from '../../app/lifecycle/switch-drafts';
import type { Attachment, Comment } from '../../core/records/records';
import { reloadTaskRows } from './task-rows';
import { deviceViewer } from './use-task-activity';

type RunApp = Pick<AppContainer, 'commands' | 'feedback' | 'repos' | 'platform'>;

async function runInline(app: RunApp, taskId: string, id: string, args: unknown): Promise<boolean> {
  const outcome = await app.commands.run(id, args);
  if (!outcome.ok) {
    if (outcome.toastId) app.feedback.dismiss(outcome.toastId);
    return false;
  }
  await reloadTaskRows(app, taskId);
  return true;
}

export const postComment = (app: RunApp, taskId: string, body: string) => runInline(app, taskId, 'comment.add', { taskId, body });

export const saveComment = (app: RunApp, comment: Comment, body: string) =>
  runInline(app, comment.taskId, 'comment.edit', { comment, body, viewer: deviceViewer });

/** Deleting keeps the runner's toasts: the undo toast and, on failure, the error. */
export async function deleteComment(app: RunApp, comment: Comment): Promise<boolean> {
  const outcome = await app.commands.run('comment.delete', { comment, viewer: deviceViewer });
  await reloadTaskRows(app, comment.taskId);
  return outcome.ok;
}

export async function removeAttachment(app: RunApp, attachment: Attachment): Promise<boolean> {
  const outcome = await app.commands.run('attachment.remove', { attachment });
  await reloadTaskRows(app, attachment.taskId);
  return outcome.ok;
}

const EDIT_SURFACE = 'commentEdit';
const editKey = (taskId: string, commentId: string) => `${taskId} ${commentId}`;

/** An edit text that cannot be saved outlives a switch of data source. */
export const commentEditDrafts = {
  clear(app: RunApp, taskId: string): void {
    const drafts = switchDraftsOf(app);
    for (const d of drafts.list()) if (d.surface === EDIT_SURFACE && d.key.startsWith(`${taskId} `)) drafts.set(d.surface, d.key, '');
  },
  keep(app: RunApp, taskId: string, commentId: string, text: string): void {
    this.clear(app, taskId);
    switchDraftsOf(app).set(EDIT_SURFACE, editKey(taskId, commentId), text);
  },
  restore(app: RunApp, taskId: string): { readonly commentId: string; readonly draft: string } | null {
    const found = switchDraftsOf(app).list().find((d) => d.surface === EDIT_SURFACE && d.key.startsWith(`${taskId} `));
    return found ? { commentId: found.key.slice(taskId.length + 1), draft: found.text } : null;
  },
};
