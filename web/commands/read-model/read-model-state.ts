// The plain state behind a window's read model: the published store, the
// session flags, the tracked model, and the refetch queue's bookkeeping.
import { fullModel, nextModel, type TrackedModel } from './incremental-model';
import type { ChangeBus, ChangeScope, DeviceRowRepos, Listener, LockController, ObservableStore, ReadBase } from './read-base';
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

type Observable<S> = ObservableStore<S> & { set(patch: Partial<S>): void };

export type ReadState = {
  readonly deps: ReadModelDeps;
  readonly scheduleFrame: FrameScheduler;
  readonly log: (message: string, detail?: unknown) => void;
  readonly store: Observable<ReadModelState>;
  flags: SessionFlags;
  tracked: TrackedModel;
  disposed: boolean;
  queue: Promise<void>;
  changeRefreshRunning: boolean;
  /** Change scopes gathered for the next frame, or null when none is waiting. */
  framed: ChangeScope[] | null;
  baseLoad: Promise<void> | null;
};

export function defaultFrameScheduler(run: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => run());
  else queueMicrotask(run);
}

function createObservable<S>(initial: S): Observable<S> {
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

export const flagsOf = (session: LockController): SessionFlags => {
  const { hasPin, unlocked } = session.get();
  return { hasPin, unlocked };
};

export function createReadState(deps: ReadModelDeps): ReadState {
  const flags = flagsOf(deps.session);
  const tracked = fullModel(emptyRaw, flags);
  return {
    deps,
    scheduleFrame: deps.scheduleFrame ?? defaultFrameScheduler,
    log: deps.log ?? console.warn,
    store: createObservable<ReadModelState>({ raw: emptyRaw, model: tracked.model, loaded: false, pending: false, error: false }),
    flags,
    tracked,
    disposed: false,
    queue: Promise.resolve(),
    changeRefreshRunning: false,
    framed: null,
    baseLoad: null,
  };
}

/** Patched from the last model when only tasks and memberships moved on. */
export function publish(s: ReadState, raw: ReadModelRaw, extra: Partial<ReadModelState> = {}): void {
  s.tracked = nextModel(s.tracked, raw, s.flags);
  s.store.set({ raw: s.tracked.raw, model: s.tracked.model, ...extra });
}
