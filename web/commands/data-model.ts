// A window's command data: the committed base read from the store, the
// optimistic layers of commands not yet read back, typed text that must stay
// on screen, and the serialised reloads that fold commits into the base.
// The parts live in ./model; this binds them to one state record.
import type { TypedEntry } from './definitions';
import { createModelState, type Log } from './model/model-state';
import { recompute } from './model/recompute';
import { load, refresh, reload, scheduleReloadRetry, stopRetry } from './model/reload';
import { committedTyped, keepTyped, typedBy } from './model/typed-text';
import type { PendingLayer } from './optimistic';
import { globalTimers, type Timers } from './save-journal';
import type { ReloadScope } from './snapshot';
import type { Repos } from './store-shapes';

export function createDataModel(options: {
  repos: () => Repos | null;
  log: Log;
  timers?: Timers;
  /** Where the retry's full reload queues: the commit queue, so it never races a commit. */
  enqueueCommit: (work: () => Promise<void>) => Promise<void>;
}) {
  const m = createModelState({ ...options, timers: options.timers ?? globalTimers });
  return {
    store: m.store,
    readBase: m.readBase,
    base: () => m.base,
    snapshot: () => m.store.getState().snapshot,
    recompute: (loaded?: boolean, forceReadBase = false) => recompute(m, loaded, forceReadBase),
    reload: (scope: ReloadScope, memberships?: Parameters<typeof reload>[2]) => reload(m, scope, memberships),
    scheduleReloadRetry: () => scheduleReloadRetry(m),
    nextSeq: () => ++m.seq,
    addLayer: (seq: number, layer: PendingLayer): void => void m.layers.set(seq, layer),
    dropLayer: (seq: number): void => void m.layers.delete(seq),
    rememberScope: (seq: number, scope: ReloadScope): void => void m.scopes.set(seq, scope),
    typedBy: (seq: number, entries: readonly TypedEntry[]) => typedBy(m.typed, seq, entries),
    keepTyped: (seq: number, entries: readonly TypedEntry[]) => keepTyped(m.typed, seq, entries),
    committedTyped: (seq: number, entries: readonly TypedEntry[]) => committedTyped(m.typed, seq, entries),
    typedCount: () => m.typed.kept.size,
    load: () => load(m),
    refresh: (event: Parameters<typeof refresh>[1]) => refresh(m, event),
    dispose(): void {
      m.disposed = true;
      stopRetry(m);
      m.scopes.clear();
      m.layers.clear();
      m.typed.kept.clear();
    },
  };
}

export type DataModel = ReturnType<typeof createDataModel>;
