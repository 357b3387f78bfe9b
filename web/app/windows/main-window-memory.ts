// The main window remembers whether its rail was collapsed and collapses it
// again at the next start, unless this start already chose a rail setting.
import { useLayoutEffect } from 'react';
import type { AppMembers } from '../members/app-members';
import { readWindowState, saveWindowState } from './window-state';

type MemoryApp = Pick<AppMembers, 'ui' | 'feedback'> & { readonly platform: Pick<AppMembers['platform'], 'storage'> };

/** Starts following the UI's rail; the returned function stops it. Nothing in safe mode. */
export function startMainWindowMemory(app: MemoryApp): () => void {
  if (app.ui.get().safeMode === true) return () => {};
  const { storage } = app.platform;
  let stored = readWindowState(storage, 'main', 'main').railCollapsed === true;
  if (stored && app.ui.get().rail === undefined) app.ui.patch({ rail: true });
  let seen: boolean | undefined = app.ui.get().rail;

  const save = (rail: boolean) => {
    if (rail === stored) return;
    if (saveWindowState(storage, 'main', 'main', { railCollapsed: rail })) stored = rail;
    else app.feedback.error({ key: 'save.failed', group: 'window-memory', retry: () => save(app.ui.get().rail ?? rail) });
  };
  return app.ui.store.subscribe(() => {
    const rail = app.ui.get().rail;
    if (rail === undefined || rail === seen) return;
    seen = rail;
    save(rail);
  });
}

/** The main window shell's memory of its rail, for as long as the shell is mounted (applied before the first paint). */
export function useMainWindowMemory(app: MemoryApp): void {
  useLayoutEffect(() => startMainWindowMemory(app), [app]);
}
