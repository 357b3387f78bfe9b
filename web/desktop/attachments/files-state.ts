// One task's files state: copies running, files refused or missing, and the drop target.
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

export const emptyFilesState: TaskFilesState = Object.freeze({ uploads: [], tooLarge: [], missing: [], dropTarget: false });
