// The quit machine's counts, dialog record and operations, shared by its parts.
export type QuitCounts = { readonly pending: number; readonly failed: number; readonly idleMinutes: number };
export type QuitDialogRecord = QuitCounts & { readonly first: 'sync.now' | 'common.retry' | null };

export type QuitOperations = {
  /** Flushes every window; false when one could not. */
  prepare(): Promise<boolean>;
  counts(): Promise<unknown>;
  showMain(): Promise<void>;
  dialog(record: QuitDialogRecord | null): void;
  sync(): Promise<boolean>;
  retry(): Promise<boolean>;
  bankTimer(): Promise<boolean>;
  flush(): Promise<boolean>;
  exit(): Promise<void>;
  onBusy(busy: boolean): void;
  report(error: unknown): void;
};
