// A window's copy of rows read from the store: loads run one after another, a
// failed load keeps what was read before, and listeners hear after every load,
// whatever its outcome.
import { createStateStore } from '../store/state-store';

export interface LoadedState {
  readonly loaded: boolean;
  readonly failed: boolean;
}

export interface LoadedStore<S extends LoadedState> {
  get(): S;
  subscribe(listener: (state: S) => void): () => void;
  load(): Promise<void>;
}

/**
 * `read` answers the new rows, or null when there is nothing to read from
 * (no open store); a rejection marks the state failed.
 */
export function createLoadedStore<S extends LoadedState>(
  initial: S,
  read: () => Promise<Omit<S, keyof LoadedState> | null>,
  onError: (error: unknown) => void = () => {},
): LoadedStore<S> {
  const state = createStateStore<S>(initial);
  const listeners = new Set<(s: S) => void>();
  let tail: Promise<void> = Promise.resolve();

  async function run(): Promise<void> {
    try {
      const rows = await read();
      if (rows) state.setState({ ...rows, loaded: true, failed: false } as S);
    } catch (error) {
      onError(error);
      state.setState({ failed: true } as Partial<S>);
    }
    for (const listener of [...listeners]) listener(state.getState());
  }

  return {
    get: () => state.getState(),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    load() {
      const next = tail.then(run, run);
      tail = next;
      return next;
    },
  };
}

/** One value per app object, made on first use and dropped with the app. */
export function onePerApp<A extends object, T>(make: (app: A) => T): (app: A) => T {
  const made = new WeakMap<A, T>();
  return (app) => {
    let value = made.get(app);
    if (value === undefined) {
      value = make(app);
      made.set(app, value);
    }
    return value;
  };
}
