// Adding and removing attachments, and when a removed file may be deleted.
import { tryEpochMs, type InstantInput } from './calendar/zone';
import type { IdGenerator } from './ids';
import { K } from './k';

export const attachmentMaxBytes = K.attachmentMaxMb * 1024 * 1024;

export type AttachmentRow = {
  readonly id: string;
  readonly taskId: string;
  readonly deletedAt: string | null;
  readonly localPath?: string | null;
};

export type NewAttachment = {
  readonly taskId: string;
  readonly name: string;
  readonly sizeBytes: number | null;
  readonly mime: string | null;
  readonly addedBy: string | null;
  readonly localPath: string | null;
};

export type AttachmentOp =
  | { readonly kind: 'attachment.insert'; readonly row: NewAttachment & { readonly id: string; readonly createdAt: string } }
  | { readonly kind: 'attachment.tombstone'; readonly id: string }
  | { readonly kind: 'attachment.untombstone'; readonly id: string; readonly stamp: string }
  | { readonly kind: 'attachmentFile.remove'; readonly attachmentId: string };

export type AddAttachmentPlan =
  | { readonly ok: true; readonly attachmentId: string; readonly writes: readonly AttachmentOp[] }
  | { readonly ok: false; readonly reason: 'notSupported' | 'tooLarge' };

export function planAddAttachment(
  input: NewAttachment,
  capabilities: { readonly attachments: boolean },
  now: string,
  ids: IdGenerator,
): AddAttachmentPlan {
  if (!capabilities.attachments) return { ok: false, reason: 'notSupported' };
  if (input.sizeBytes !== null && input.sizeBytes > attachmentMaxBytes) return { ok: false, reason: 'tooLarge' };
  const attachmentId = ids.next('att');
  return { ok: true, attachmentId, writes: [{ kind: 'attachment.insert', row: { ...input, id: attachmentId, createdAt: now } }] };
}

export type AttachmentFileState = 'present' | 'missing';

export function attachmentFileState(attachment: AttachmentRow, readable: boolean): AttachmentFileState {
  return attachment.localPath && readable ? 'present' : 'missing';
}

export function attachmentRowActions(state: AttachmentFileState): { readonly open: boolean; readonly remove: true } {
  return { open: state === 'present', remove: true };
}

export type RemoveAttachmentPlan = {
  readonly writes: readonly AttachmentOp[];
  readonly undo: { readonly writes: readonly AttachmentOp[] };
  /** Run once the undo window has passed without an undo. */
  readonly onExpire: { readonly writes: readonly AttachmentOp[]; readonly removeFiles: readonly string[] };
};

export function planRemoveAttachment(attachment: AttachmentRow, now: string): RemoveAttachmentPlan {
  return {
    writes: [{ kind: 'attachment.tombstone', id: attachment.id }],
    undo: { writes: [{ kind: 'attachment.untombstone', id: attachment.id, stamp: now }] },
    onExpire: {
      writes: [{ kind: 'attachmentFile.remove', attachmentId: attachment.id }],
      removeFiles: attachment.localPath ? [attachment.localPath] : [],
    },
  };
}

/**
 * Only a tombstoned attachment with no undo pending whose undo window has
 * passed; an unreadable tombstone stamp keeps the file.
 */
export function mayDeleteLocalFile(attachment: AttachmentRow, now: InstantInput, undoPending: boolean): boolean {
  if (attachment.deletedAt === null || attachment.deletedAt === undefined || undoPending) return false;
  const deletedAt = tryEpochMs(attachment.deletedAt);
  const at = tryEpochMs(now);
  return deletedAt !== null && at !== null && at - deletedAt >= K.toastUndoMs;
}
