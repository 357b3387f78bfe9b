// An export writes every list to a file, locked ones included: while any is
// locked it waits for the PIN (the lock's own unlock dialog), then runs. The
// export a replace takes first follows the same rule.
import { useEffect } from 'react';
import { useApp } from '../../../app/AppRoot';
import type { AppContainer } from '../../../app/app';
import { useUiState } from '../../../ui/shell/app-hooks';
import { lockOf } from '../security/lock-hooks';

const AFTER_UNLOCK = 'exportAfterUnlock';

/** Whether locked lists or projects are hidden now. */
export function lockedDataHidden(app: AppContainer): boolean {
  const lock = lockOf(app).get();
  return lock.hasPin && !lock.unlocked && app.readModel.store.getState().raw.locks.length > 0;
}

/** The export action of a page: runs at once, or asks for the PIN first and runs once unlocked. */
export function useExportBehindLock(run: () => void): () => void {
  const app = useApp();
  const overlay = useUiState(app).overlay as { readonly type?: string } | null | undefined;
  useEffect(() => {
    if (overlay?.type !== AFTER_UNLOCK) return;
    app.ui.patch({ overlay: null });
    if (!lockedDataHidden(app)) run();
  }, [app, overlay, run]);
  return () => {
    if (lockedDataHidden(app)) app.ui.patch({ overlay: { type: 'unlock', then: { type: AFTER_UNLOCK } } });
    else run();
  };
}

/**
 * A replace whose export comes first: while locked data is hidden the PIN is
 * asked, and the same confirmation (`again`) comes back once it opened them.
 */
export function replaceBehindLock(app: AppContainer, backupFirst: boolean, again: { readonly type: string; readonly [key: string]: unknown }, run: () => void): void {
  if (backupFirst && lockedDataHidden(app)) app.ui.patch({ overlay: { type: 'unlock', then: again } });
  else run();
}
