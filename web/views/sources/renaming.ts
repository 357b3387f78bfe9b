// Which server row is being renamed: one at a time per window, shared by the
// page and the source menu that starts it.
import { useSyncExternalStore } from 'react';
import { createUiStore, type UiStore } from '../../store/ui-store';

type Renaming = { readonly renaming: string };

const stores = new WeakMap<object, UiStore<Renaming>>();

export function renamingOf(app: object): UiStore<Renaming> {
  let store = stores.get(app);
  if (!store) {
    store = createUiStore<Renaming>({ renaming: '' });
    stores.set(app, store);
  }
  return store;
}

export const useRenaming = (app: object): string => {
  const store = renamingOf(app);
  return useSyncExternalStore(store.store.subscribe, () => store.get().renaming);
};
