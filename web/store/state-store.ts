// A small vanilla store for state that layers above keep as plain data.
import { createStore, type StoreApi } from 'zustand/vanilla';

export type StateStore<T> = StoreApi<T>;

export function createStateStore<T>(initial: T): StateStore<T> {
  return createStore<T>()(() => initial);
}
