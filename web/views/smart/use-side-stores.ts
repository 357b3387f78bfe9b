// React bindings of a window's smart lists and templates: the first user
// loads the store and starts its watch, the last one stops the watch.
import { useEffect, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import { watchSmartLists } from '../../app/routing/smart-list-nav';
import type { LoadedState, LoadedStore } from '../../commands/loaded-store';
import { smartListStore, type SmartListState } from '../../commands/smart-list-store';
import { templatesStore, watchTemplates, type TemplatesState } from '../../commands/template-store';

type Watch = { users: number; stop: () => void };
const watches = new WeakMap<object, Map<string, Watch>>();

function useWatched<S extends LoadedState>(app: AppContainer, name: string, store: LoadedStore<S>, watch: () => () => void): S {
  useEffect(() => {
    let byName = watches.get(app);
    if (!byName) watches.set(app, (byName = new Map()));
    const current = byName.get(name) ?? { users: 0, stop: () => {} };
    if (current.users === 0) {
      current.stop = watch();
      if (!store.get().loaded) void store.load();
    }
    current.users += 1;
    byName.set(name, current);
    return () => {
      current.users -= 1;
      if (current.users === 0) current.stop();
    };
  }, [app, name, store, watch]);
  return useSyncExternalStore(store.subscribe, store.get);
}

const smartWatch = new WeakMap<AppContainer, () => () => void>();
const templateWatch = new WeakMap<AppContainer, () => () => void>();

function stableWatch(map: WeakMap<AppContainer, () => () => void>, app: AppContainer, make: () => () => void): () => () => void {
  let watch = map.get(app);
  if (!watch) map.set(app, (watch = make));
  return watch;
}

export function useSmartLists(app: AppContainer): SmartListState {
  return useWatched(app, 'smart', smartListStore(app), stableWatch(smartWatch, app, () => watchSmartLists(app)));
}

export function useTemplates(app: AppContainer): TemplatesState {
  return useWatched(app, 'templates', templatesStore(app), stableWatch(templateWatch, app, () => watchTemplates(app)));
}
