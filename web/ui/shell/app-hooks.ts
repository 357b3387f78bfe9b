// React bindings of the app object's observable parts: the UI store, the
// preferences, the read model and the router, each re-rendering on change.
import { useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import type { UiState } from '../../app/members/app-members';
import type { ReadModelState } from '../../commands/read-model/read-model';

export function useUiState(app: AppContainer): UiState {
  return useSyncExternalStore(app.ui.store.subscribe, app.ui.store.getState);
}

export function usePrefs(app: AppContainer): ReturnType<AppContainer['settings']['get']> {
  return useSyncExternalStore(app.settings.store.subscribe, app.settings.get);
}

export function useReadModelState(app: AppContainer): ReadModelState {
  return useSyncExternalStore(app.readModel.store.subscribe, app.readModel.store.getState);
}

/** Whether the read model has loaded: re-renders when that flips, not on every published model. */
export function useReadModelLoaded(app: AppContainer): boolean {
  const store = app.readModel.store;
  return useSyncExternalStore(store.subscribe, () => store.getState().loaded);
}

