// The commands the attachment service runs: record a finished copy, remove an
// attachment (undoable), and forget a deleted file's device-only row.
import { z } from 'zod';
import { planAddAttachment } from '../../core/attachments';
import type { Task } from '../../core/records/records';
import { CommandRefusedError, emptyResult, type CommandDef, type CommandFamily, type FeedbackKey } from '../../commands/definitions';
import { COMMENT_COMMANDS } from '../../commands/families/comments';
import type { DataSnapshot } from '../../commands/snapshot';

const id = z.string().min(1);
const addArgs = z.object({
  taskId: id, id, name: z.string(),
  file: z.object({ localPath: z.string().min(1), sizeBytes: z.number().int().min(0) }),
});

export type AttachmentCommandDeps = {
  /** The task is in the read model and not view-only. */
  readonly allowed: (taskId: string) => boolean;
  readonly capabilities: () => { readonly attachments: boolean };
};

const tasksOf = (snapshot: DataSnapshot): readonly Task[] => snapshot.tasks;
const fallback = (key: string) => (): FeedbackKey => ({ key });

export function attachmentCommands(deps: AttachmentCommandDeps): CommandFamily {
  const remove = COMMENT_COMMANDS['attachment.remove'];
  if (!remove) throw new Error('attachment_remove_command_missing');
  const add: CommandDef<readonly Task[], unknown> = {
    state: tasksOf,
    run(_tasks, raw, now) {
      const a = addArgs.parse(raw);
      if (!deps.allowed(a.taskId)) throw new CommandRefusedError('attachment_access_refused');
      const plan = planAddAttachment(
        { taskId: a.taskId, name: a.name, sizeBytes: a.file.sizeBytes, mime: null, localPath: a.file.localPath, addedBy: null },
        deps.capabilities(), now, { next: () => a.id },
      );
      if (!plan.ok) throw new CommandRefusedError('attachment_add_refused');
      return { ...emptyResult, writes: plan.writes };
    },
    error: fallback('errors.attachmentAdd'),
  };
  const desktopRemove: CommandDef<unknown, unknown> = {
    state: remove.state,
    run(input, raw, now, ids) {
      const args = raw as { attachment?: { taskId?: unknown } } | null;
      const taskId = args?.attachment?.taskId;
      if (typeof args !== 'object' || args === null || typeof taskId !== 'string' || !deps.allowed(taskId)) {
        throw new CommandRefusedError('attachment_access_refused');
      }
      return { ...remove.run(input, raw, now, ids), commitStamp: now };
    },
    error: fallback('errors.attachmentRemove'),
  };
  const fileRemove: CommandDef<readonly Task[], unknown> = {
    state: tasksOf,
    run(_tasks, raw) {
      const attachmentId = id.parse(raw);
      return { ...emptyResult, writes: [{ kind: 'attachmentFile.remove', attachmentId }] };
    },
    error: fallback('admin.err.generic'),
  };
  return Object.freeze({ 'desktop.attachment.add': add, 'desktop.attachment.remove': desktopRemove, 'desktop.attachment.file-remove': fileRemove });
}
