// A window's UI store: plain state, merged patches, subscribers told of
// every change. The state's shape belongs to the app object that makes it.
import { createStore, type StoreApi } from 'zustand/vanilla';

export function createUiStore<S extends object>(initial: S) {
  const store: StoreApi<S> = createStore<S>(() => initial);
  return {
    store,
    get: (): S => store.getState(),
    patch: (partial: Partial<S>): void => store.setState(partial),
  };
}

export type UiStore<S extends object> = ReturnType<typeof createUiStore<S>>;
