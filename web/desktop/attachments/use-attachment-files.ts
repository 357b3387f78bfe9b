// What a task's files section reads and does through the attachment file
// service. Without a service (off the desktop, no store) this answers null:
// the section then lists the rows, removes through "attachment.remove" and
// offers no Add button.
import { useCallback, useEffect, useMemo, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import type { RunOutcome } from '../../commands/run-types';
import type { Attachment } from '../../core/records/records';
import { attachmentFileService } from './attachment-service';

/** A copy running for the task; ratio runs from 0 to 1. */
export type AttachmentUpload = { readonly id: string; readonly name: string; readonly ratio: number };

/** One task's files state; a fresh value replaces the old one on every change. */
export type TaskFilesState = {
  readonly uploads: readonly AttachmentUpload[];
  /** Names of the latest add's files refused as too large. */
  readonly tooLarge: readonly string[];
  /** Ids of the task's attachments whose file is missing on this device. */
  readonly missing: readonly string[];
  readonly dropTarget: boolean;
};

export type AttachmentFiles = TaskFilesState & {
  /** Picks files for the task; the service shows its own failures. */
  readonly add: () => void;
  readonly cancel: (uploadId: string) => void;
  readonly open: (attachment: Attachment) => void;
  /** Runs "desktop.attachment.remove" {attachment}. */
  readonly remove: (attachment: Attachment) => Promise<RunOutcome>;
};

export const emptyFilesState: TaskFilesState = Object.freeze({ uploads: [], tooLarge: [], missing: [], dropTarget: false });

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
