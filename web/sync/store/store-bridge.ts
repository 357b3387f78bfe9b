// One store seen by a merge: its rows as put changes, and the apply of
// changes into it, both with that store's origin.
import type { SqlExecutor } from '../../store/executor';
import { applyChanges, type ApplyOptions, type ApplyResult } from '../run/apply-changes';
import type { SyncChange } from '../wire-records';
import { snapshotAll, type SnapshotScope } from './store-snapshot';

export type StoreBridge = {
  readonly origin: string;
  snapshotAll(scope?: SnapshotScope): Promise<SyncChange[]>;
  applyChanges(changes: readonly SyncChange[], options?: Omit<ApplyOptions, 'origin'>): Promise<ApplyResult>;
};

export function createStoreBridge(executor: SqlExecutor, origin: string): StoreBridge {
  return {
    origin,
    snapshotAll: (scope = 'all') => snapshotAll(executor, origin, scope),
    applyChanges: (changes, options = {}) => applyChanges(executor, changes, { ...options, origin }),
  };
}
