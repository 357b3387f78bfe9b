// What a task's files section reads and does through the attachment file
// service. Without a service (off the desktop, no store) this answers null:
// the section then lists the rows, removes through "attachment.remove" and
// offers no Add button.
import { useCallback, useEffect, useMemo, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import type { RunOutcome } from '../../commands/run-types';
import type { Attachment } from '../../core/records/records';
import { attachmentFileService } from './attachment-service';
import { emptyFilesState, type TaskFilesState } from './files-state';

export type AttachmentFiles = TaskFilesState & {
  /** Picks files for the task; the service shows its own failures. */
  readonly add: () => void;
  readonly cancel: (uploadId: string) => void;
  readonly open: (attachment: Attachment) => void;
  /** Runs "desktop.attachment.remove" {attachment}. */
  readonly remove: (attachment: Attachment) => Promise<RunOutcome>;
};

/** The task's files state and actions, or null when this window has no attachment file service. */
export function useAttachmentFiles(app: AppContainer, taskId: string, rows: readonly Attachment[]): AttachmentFiles | null {
  const service = useMemo(() => attachmentFileService(app), [app]);
  const controller = service?.controller ?? null;
  const subscribe = useCallback((l: () => void) => controller?.subscribe(l) ?? (() => undefined), [controller]);
  const state = useSyncExternalStore(subscribe, () => controller?.state(taskId) ?? emptyFilesState);
  useEffect(() => {
    if (!service) return undefined;
    service.showTask(taskId);
    service.controller.start().catch(() => undefined);
    return () => {
      if (service.shownTask() === taskId) service.showTask(null);
    };
  }, [service, taskId]);
  useEffect(() => {
    if (controller) void controller.check(taskId, rows);
  }, [controller, taskId, rows]);
  return useMemo(() => {
    if (!controller) return null;
    return {
      ...state,
      add: () => void controller.pick(taskId),
      cancel: (uploadId: string) => void controller.cancel(uploadId),
      open: (attachment: Attachment) => void controller.open(attachment),
      remove: (attachment: Attachment) => app.commands.run('desktop.attachment.remove', { attachment }),
    };
  }, [app, controller, state, taskId]);
}
