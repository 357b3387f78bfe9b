// What one run of a scope works with: the store, the scope, the channel and
// the callbacks its caller listens on.
import type { ZoneFn } from '../../core/calendar/zone';
import type { SqlExecutor } from '../../store/executor';
import type { SyncTransport } from '../sync-transport';
import type { SyncScope } from './scope-meta';

/** The channel of a run: a transport's push, pull and deletions, possibly wrapped by the caller. */
export type SyncRemote = Pick<SyncTransport, 'push' | 'pull' | 'deletions'>;

export type SyncProgress = { readonly phase: 'push' | 'apply'; readonly done: number; readonly total: number };

/** Raised when the server refused this device's writes into a channel it may only read. */
export type ReadOnlyNotice = { readonly scope: SyncScope; readonly dropped: number; readonly messageKey: 'save.readOnlyNow' };

export type SyncLog = (line: string, ...details: unknown[]) => void;

export type RunContext = {
  readonly executor: SqlExecutor;
  readonly origin: string;
  readonly scope: SyncScope;
  readonly now: () => string;
  readonly remote: SyncRemote;
  readonly onProgress?: (progress: SyncProgress) => void;
  readonly broadcast?: () => void;
  readonly onReadOnly?: (notice: ReadOnlyNotice) => void;
  readonly zone?: ZoneFn;
  readonly log: SyncLog;
};
