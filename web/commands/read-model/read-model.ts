// A window's read model: one refetch queue over the read base and the
// device-local rows, publishing a fresh `WorkspaceModel` after each change.
import type { LockRow } from '../../core/access/lock-sets';
import type { ShareRow } from '../../core/access/share-index';
import { mergeByIdChanges, type ByIdChange } from '../by-id-change';
import { modelGroupsFor } from './model-groups';
import {
  parseChangeScope, parseShareRows, splitSnapshot,
  type ChangeBus, type ChangeScope, type DeviceRowRepos, type Listener, type LockController,
  type ObservableStore, type ReadBase, type ReadBaseState,
} from './read-base';
import { fullModel, nextModel, type TrackedModel } from './incremental-model';
import { emptyRaw, type ReadModelRaw, type SessionFlags, type WorkspaceModel } from './workspace-model';

export type ReadModelState = {
  readonly raw: ReadModelRaw;
  readonly model: WorkspaceModel;
  readonly loaded: boolean;
  /** A refetch is running. */
  readonly pending: boolean;
  /** The last refetch failed; the model keeps the data from before it. */
  readonly error: boolean;
};

export type FrameScheduler = (run: () => void) => void;

export type ReadModelDeps = {
  /** Null while the window has no store: nothing is fetched. */
  readonly repos: DeviceRowRepos | null;
  readonly bus: ChangeBus;
  readonly session: LockController;
  readonly readBase: ReadBase;
  readonly scheduleFrame?: FrameScheduler;
  readonly log?: (message: string, detail?: unknown) => void;
};

export type ReadModel = {
  readonly store: ObservableStore<ReadModelState>;
  get(): WorkspaceModel;
  subscribe(listener: (model: WorkspaceModel) => void): () => void;
  load(): Promise<void>;
  committed(scope: ChangeScope): Promise<void>;
  /** The window's own commit changed the device's locks or shares: read them again. */
  deviceChanged(): Promise<void>;
  settled(): Promise<void>;
  dispose(): void;
};

type FetchAnswer = { readonly raw?: Partial<ReadModelRaw>; readonly loaded?: boolean };
type DeviceRows = { locks: readonly LockRow[]; shares: readonly ShareRow[] };

/** Every part (templates and dependencies too, which the model does not hold) is the same array. */
function sameParts(a: object, b: object): boolean {
  const x = a as Record<string, unknown>;
  const y = b as Record<string, unknown>;
  const keys = Object.keys(x);
  return keys.length === Object.keys(y).length && keys.every((key) => Object.hasOwn(y, key) && x[key] === y[key]);
}

export function defaultFrameScheduler(run: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => run());
  else queueMicrotask(run);
}

function createObservable<S>(initial: S) {
  let state = initial;
  const listeners = new Set<Listener<S>>();
  return {
    getState: () => state,
    subscribe(listener: Listener<S>) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    set(patch: Partial<S>) {
      const previous = state;
      state = { ...state, ...patch };
      for (const listener of [...listeners]) listener(state, previous);
    },
  };
}

const flagsOf = (session: LockController): SessionFlags => {
  const { hasPin, unlocked } = session.get();
  return { hasPin, unlocked };
};

export function createReadModel(deps: ReadModelDeps): ReadModel {
  const { repos, bus, session, readBase } = deps;
  const scheduleFrame = deps.scheduleFrame ?? defaultFrameScheduler;
  const log = deps.log ?? console.warn;
  let flags = flagsOf(session);
  let tracked: TrackedModel = fullModel(emptyRaw, flags);
  const store = createObservable<ReadModelState>({
    raw: emptyRaw,
    model: tracked.model,
    loaded: false,
    pending: false,
    error: false,
  });
  let disposed = false;
  let queue: Promise<void> = Promise.resolve();
  let changeRefreshRunning = false;
  let framed: ChangeScope[] | null = null;
  let baseLoad: Promise<void> | null = null;

  // Patched from the last model when only tasks and memberships moved on.
  const publish = (raw: ReadModelRaw, extra: Partial<ReadModelState> = {}) => {
    tracked = nextModel(tracked, raw, flags);
    store.set({ raw: tracked.raw, model: tracked.model, ...extra });
  };

  async function readDevice(): Promise<DeviceRows> {
    if (repos === null) return { locks: [], shares: [] };
    const [locks, shares] = await Promise.all([repos.locks.list(), repos.shares.list()]);
    return { locks, shares: parseShareRows(shares) };
  }

  function enqueue(fetcher: () => Promise<FetchAnswer>): Promise<void> {
    queue = queue.then(async () => {
      if (disposed || repos === null) return;
      store.set({ pending: true });
      try {
        const answer = await fetcher();
        if (disposed) return;
        const { raw: part, loaded } = answer;
        if (part === undefined && loaded === undefined) store.set({ pending: false });
        else publish({ ...store.getState().raw, ...part }, { pending: false, error: false, loaded: loaded ?? store.getState().loaded });
      } catch (error) {
        if (disposed) return;
        log('[readModel] a refetch failed; the window keeps its last committed data', error);
        store.set({ pending: false, error: true });
      }
    });
    return queue;
  }

  const baseRows = () => splitSnapshot(readBase.store.getState().snapshot);

  function sharedBaseLoad(): Promise<void> {
    baseLoad ??= readBase.load().finally(() => {
      baseLoad = null;
    });
    return baseLoad;
  }

  const changeFetch = (entities: readonly string[], byId?: ByIdChange) => async (): Promise<FetchAnswer> => {
    changeRefreshRunning = true;
    try {
      await readBase.refresh(byId ? { entities, byId } : { entities });
      const device = await readDevice();
      return { raw: store.getState().loaded ? { ...baseRows(), ...device } : device };
    } finally {
      changeRefreshRunning = false;
    }
  };

  function onChange(payload: unknown): void {
    const scope = parseChangeScope(payload);
    if (scope === null) {
      log('[readModel] ignored an invalid data:changed payload');
      return;
    }
    if (modelGroupsFor(scope.entities).size === 0) return;
    if (framed !== null) {
      framed.push(scope);
      return;
    }
    framed = [scope];
    scheduleFrame(() => {
      const scopes = framed ?? [];
      framed = null;
      const entities = [...new Set(scopes.flatMap((s) => s.entities))];
      void enqueue(changeFetch(entities, mergeByIdChanges(scopes.map((s) => s.byId))));
    });
  }

  // The window's own commands reach the model here, optimistic or read
  // back, and take the new snapshot at once: they never touch the device's
  // locks and shares, which change through `committed` or the bus.
  function onBase(state: ReadBaseState, previous: ReadBaseState): void {
    if (disposed || state.version === previous.version || !store.getState().loaded) return;
    // A read-back that found every part as its paint showed it (the same arrays) changes nothing: no state is set, so nothing renders twice.
    if (sameParts(state.snapshot, previous.snapshot)) return;
    if (state.optimistic || previous.optimistic || !changeRefreshRunning) {
      publish({ ...store.getState().raw, ...splitSnapshot(state.snapshot) });
    }
  }

  function onSession(): void {
    const next = flagsOf(session);
    if (next.hasPin === flags.hasPin && next.unlocked === flags.unlocked) return;
    flags = next;
    publish(store.getState().raw);
  }

  const offBus = bus.on('data:changed', onChange);
  const offBase = readBase.store.subscribe(onBase);
  const offSession = session.subscribe(onSession);

  return {
    store,
    get: () => store.getState().model,
    subscribe(listener) {
      return store.subscribe((state, previous) => {
        if (state.model !== previous.model) listener(state.model);
      });
    },
    load() {
      return enqueue(async () => {
        const wasLoaded = readBase.store.getState().loaded;
        const [, device] = await Promise.all([wasLoaded ? readBase.reload() : sharedBaseLoad(), readDevice()]);
        return { raw: { ...baseRows(), ...device }, loaded: true };
      });
    },
    committed(scope) {
      const entities = [...scope.entities];
      bus.emit('data:changed', {
        entities,
        ...(scope.listIds ? { listIds: [...scope.listIds] } : {}),
        ...(scope.taskIds ? { taskIds: [...scope.taskIds] } : {}),
      });
      if (modelGroupsFor(entities).size === 0) return Promise.resolve();
      return enqueue(changeFetch(entities));
    },
    deviceChanged() {
      return enqueue(async () => ({ raw: await readDevice() }));
    },
    async settled() {
      let seen: Promise<void>;
      do {
        seen = queue;
        await seen;
      } while (seen !== queue);
    },
    dispose() {
      if (disposed) return;
      disposed = true;
      offBus();
      offBase();
      offSession();
    },
  };
}
