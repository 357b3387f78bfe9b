// The window's live dependency links as React state.
import { useCallback, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import { dependencyStore } from '../../commands/dependency-store';
import type { Dependency } from '../../core/records/records';

const NONE: readonly Dependency[] = Object.freeze([]);

export function useDependencies(app: Pick<AppContainer, 'readModel' | 'repos'>): readonly Dependency[] {
  const store = app.repos ? dependencyStore(app) : null;
  const subscribe = useCallback((listener: () => void) => (store ? store.subscribe(listener) : () => {}), [store]);
  return useSyncExternalStore(subscribe, () => (store ? store.get() : NONE));
}
