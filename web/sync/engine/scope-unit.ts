// The engine's view of a scope sync unit and of the remote it runs over.
import type { SqlExecutor } from '../../store/executor';
import type { SyncTransport } from '../sync-transport';

export type SyncRemote = Pick<SyncTransport, 'push' | 'pull' | 'deletions' | 'count'>;

export type ScopeProgress = { readonly phase: 'count' | 'push' | 'pull' | 'apply'; readonly done: number; readonly total: number };

export type ScopeSyncOptions = {
  readonly origin: string;
  readonly now: () => string;
  readonly scope: string | null;
  readonly onProgress?: (progress: ScopeProgress) => void;
  readonly broadcast?: () => void;
};

export type ScopeSyncUnit = {
  readonly origin: string;
  readonly scope: string | null;
  init(): Promise<unknown>;
  sync(remote: SyncRemote): Promise<unknown>;
  lastSyncedAt(): Promise<string | null>;
  reconcileScopes(): Promise<unknown>;
  resetLocal(): Promise<unknown>;
};

export type CreateScopeSync = (executor: SqlExecutor, options: ScopeSyncOptions) => ScopeSyncUnit;
