// A window's command data: the committed base read from the store, the
// optimistic layers of commands not yet read back, typed text that must stay
// on screen, and the serialised reloads that fold commits into the base.
import type { Membership } from '../core/records/records';
import { byIdReloadOf, type ByIdChange } from './by-id-change';
import { createStateStore, type StateStore } from '../store/state-store';
import type { TypedEntry } from './definitions';
import { applyOptimistic, typedKey, withTypedOverlay, type PendingLayer } from './optimistic';
import { placedAfterMove } from './move-paint';
import { keepShown } from './read-model/keep-unchanged';
import {
  emptySnapshot, fullScope, reloadSnapshot, snapshotPartsFor, withMemberships,
  type DataSnapshot, type ReloadScope,
} from './snapshot';
import { globalTimers, retryDelaySec, type Timers } from './save-journal';
import type { Repos } from './store-shapes';

export interface SnapshotState {
  readonly snapshot: DataSnapshot;
  readonly loaded: boolean;
  readonly version: number;
}
export interface ReadBaseState extends SnapshotState {
  readonly optimistic: boolean;
}

export type Log = (message: string, detail?: unknown) => void;

/** True when reloading `wide` also reads everything `narrow` needs. */
function covers(wide: ReloadScope, narrow: ReloadScope): boolean {
  for (const part of narrow.parts) if (!wide.parts.has(part)) return false;
  const within = (inner: ReadonlySet<string> | null | undefined, outer: ReadonlySet<string>) =>
    inner !== null && inner !== undefined && [...inner].every((id) => outer.has(id));
  if (narrow.parts.has('tasks') && wide.taskIds !== null && !within(narrow.taskIds, wide.taskIds)) return false;
  // Memberships read for some tasks and lists cover only a read of fewer.
  if (readsLinks(narrow) && !allLinks(wide)) {
    if (!readsLinks(wide) || allLinks(narrow)) return false;
    if (!within(narrow.listIds, wide.listIds as ReadonlySet<string>) || !within(narrow.taskIds, wide.taskIds as ReadonlySet<string>)) return false;
    // A read of some tasks' links in those lists covers only a read of fewer tasks' links.
    if (wide.linkTaskIds && !within(narrow.linkTaskIds, new Set([...(wide.taskIds ?? []), ...wide.linkTaskIds]))) return false;
  }
  return true;
}

/** The scope reads memberships again: all of them, or those of its tasks and lists. */
const readsLinks = (s: ReloadScope) => s.parts.has('memberships') && (s.taskIds === null || s.listIds !== undefined);
const allLinks = (s: ReloadScope) => s.parts.has('memberships') && s.taskIds === null;

/** Task and membership arrays that read the same as the shown ones stay the shown ones, so the views see no change. */
function keptAsShown(shown: DataSnapshot, next: DataSnapshot): DataSnapshot {
  if (shown === next) return next;
  const tasks = keepShown(shown.tasks, next.tasks);
  const memberships = keepShown(shown.memberships, next.memberships);
  return tasks === next.tasks && memberships === next.memberships ? next : { ...next, tasks, memberships };
}

export function createDataModel(options: {
  repos: () => Repos | null;
  log: Log;
  timers?: Timers;
  /** Where the retry's full reload queues: the commit queue, so it never races a commit. */
  enqueueCommit: (work: () => Promise<void>) => Promise<void>;
}) {
  const { log } = options;
  const timers = options.timers ?? globalTimers;
  const store: StateStore<SnapshotState> = createStateStore<SnapshotState>({ snapshot: emptySnapshot, loaded: false, version: 0 });
  const readBase = createStateStore<ReadBaseState>({ snapshot: emptySnapshot, loaded: false, version: 0, optimistic: false });
  let base: DataSnapshot = emptySnapshot;
  const layers = new Map<number, PendingLayer>();
  const typed = new Map<string, { entry: TypedEntry; seq: number }>();
  /** The newest command that typed each key, so an older failure never covers newer text. */
  const newestTyped = new Map<string, number>();
  const scopes = new Map<number, ReloadScope>();
  let reloadTail: Promise<unknown> = Promise.resolve();
  let retryTimer: unknown = null;
  let retryAttempt = 0;
  let loading: Promise<void> | null = null;
  let disposed = false;
  let seqCounter = 0;

  function recompute(loaded?: boolean, forceReadBase = false): void {
    let s = base;
    for (const layer of layers.values()) s = placedAfterMove(s, applyOptimistic(s, layer.patches, layer.writes, layer.now), layer.writes);
    s = withTypedOverlay(s, new Map([...typed].map(([k, v]) => [k, v.entry])));
    const prev = store.getState();
    const overlaid = s !== base;
    s = keptAsShown(prev.snapshot, s);
    // With nothing laid over it, the base is what is shown, so the next paint derives from the shown arrays.
    if (!overlaid) base = s;
    const nextLoaded = loaded ?? prev.loaded;
    store.setState({ snapshot: s, loaded: nextLoaded, version: prev.version + 1 });
    // The read model sees what the commands see, so an edit shows in every
    // view at paint time, not after its commit and read-back.
    const rbPrev = readBase.getState();
    if (s !== rbPrev.snapshot || nextLoaded !== rbPrev.loaded || forceReadBase) {
      readBase.setState({ snapshot: s, loaded: nextLoaded, version: rbPrev.version + 1, optimistic: overlaid });
    }
  }

  function stopRetry(): void {
    if (retryTimer !== null) timers.clearTimeout(retryTimer);
    retryTimer = null;
  }

  function reload(scope: ReloadScope, memberships: readonly Membership[] = []): Promise<void> {
    const run = async () => {
      const repos = options.repos();
      if (!repos) throw new Error('commands: this window has no open data source');
      const covered = [...scopes].filter(([, s]) => covers(scope, s)).map(([seq]) => seq);
      const parts = new Set(scope.parts);
      if (scope.taskIds !== null && scope.listIds === undefined) parts.delete('memberships');
      const shown = () => store.getState().snapshot;
      base = withMemberships(await reloadSnapshot(repos, base, parts, scope.taskIds, scope.listIds, scope.linkTaskIds, shown), memberships);
      for (const seq of covered) {
        layers.delete(seq);
        scopes.delete(seq);
      }
      if (scopes.size === 0) {
        stopRetry();
        retryAttempt = 0;
      }
      recompute(true, scope.parts.size === 0);
    };
    const next = reloadTail.then(run, run);
    reloadTail = next.catch(() => undefined);
    return next;
  }

  function scheduleReloadRetry(): void {
    if (retryTimer !== null || disposed) return;
    retryTimer = timers.setTimeout(() => {
      retryTimer = null;
      void options.enqueueCommit(async () => {
        try {
          await reload(fullScope);
        } catch (error) {
          log('[commands] reload after a commit failed again', error);
          retryAttempt += 1;
          scheduleReloadRetry();
        }
      });
    }, retryDelaySec(retryAttempt) * 1000);
  }

  /** Another window's commit: read back what it says it changed, by id when it could. */
  function refresh(event: { entities: readonly string[]; byId?: ByIdChange }): Promise<void> {
    const parts = snapshotPartsFor(event.entities);
    if (parts.size === 0) return Promise.resolve();
    if (!store.getState().loaded) {
      // A load that is running may have read these rows before the change:
      // they are read again once it is in. Before any load, it reads them.
      const running = loading;
      return running === null ? Promise.resolve() : running.then(() => refresh(event), () => undefined);
    }
    if (event.byId === undefined) return reload({ parts, taskIds: null });
    return reload(byIdReloadOf(parts, event.byId), event.byId.links);
  }

  return {
    store,
    readBase,
    base: () => base,
    snapshot: () => store.getState().snapshot,
    recompute,
    reload,
    scheduleReloadRetry,
    nextSeq: () => ++seqCounter,
    addLayer(seq: number, layer: PendingLayer): void {
      layers.set(seq, layer);
    },
    dropLayer(seq: number): void {
      layers.delete(seq);
    },
    rememberScope(seq: number, scope: ReloadScope): void {
      scopes.set(seq, scope);
    },
    /** A newer command typed these keys: its value replaces older kept text. */
    typedBy(seq: number, entries: readonly TypedEntry[]): void {
      for (const entry of entries) {
        const key = typedKey(entry.entity, entry.entityId, entry.field);
        newestTyped.set(key, Math.max(newestTyped.get(key) ?? 0, seq));
        const kept = typed.get(key);
        if (kept && kept.seq < seq) typed.set(key, { entry, seq });
      }
    },
    /** A failed command's text stays on screen, unless a newer command typed the same field. */
    keepTyped(seq: number, entries: readonly TypedEntry[]): void {
      for (const entry of entries) {
        const key = typedKey(entry.entity, entry.entityId, entry.field);
        if ((newestTyped.get(key) ?? 0) > seq) continue;
        newestTyped.set(key, seq);
        typed.set(key, { entry, seq });
      }
    },
    /** A command committed: its keys' kept text is no longer needed unless newer. */
    committedTyped(seq: number, entries: readonly TypedEntry[]): void {
      for (const entry of entries) {
        const key = typedKey(entry.entity, entry.entityId, entry.field);
        const kept = typed.get(key);
        if (kept && kept.seq <= seq) typed.delete(key);
        if ((newestTyped.get(key) ?? 0) <= seq) newestTyped.delete(key);
      }
    },
    typedCount: () => typed.size,
    load(): Promise<void> {
      loading ??= reload(fullScope).catch((error: unknown) => {
        loading = null;
        throw error;
      });
      return loading;
    },
    refresh,
    dispose(): void {
      disposed = true;
      stopRetry();
      scopes.clear();
      layers.clear();
      typed.clear();
    },
  };
}

export type DataModel = ReturnType<typeof createDataModel>;
