// The remote the engine runs over, and the progress its scope units report.
import type { SyncTransport } from '../sync-transport';

export type SyncRemote = Pick<SyncTransport, 'push' | 'pull' | 'deletions' | 'count'>;

export type ScopeProgress = { readonly phase: 'count' | 'push' | 'pull' | 'apply'; readonly done: number; readonly total: number };
