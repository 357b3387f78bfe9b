// Opens the unlock form from any control carrying the act "unlockDialog",
// closes it when another window unlocks, and draws it while it is open.
import { useEffect } from 'react';
import { useApp } from '../../app/AppRoot';
import { useUiState } from '../../ui/shell/app-hooks';
import { lockOf, useLockState } from '../settings/security/lock-hooks';
import { UnlockDialog } from './UnlockDialog';

type Overlay = { readonly type?: string; readonly then?: unknown } | null;

export function UnlockOverlayHost() {
  const app = useApp();
  const overlay = useUiState(app).overlay as Overlay;
  const { unlocked } = useLockState(app);
  const open = overlay?.type === 'unlock';

  useEffect(() => {
    const onClick = (event: MouseEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      const acting = target?.closest('[data-act]');
      if (!acting || acting.getAttribute('data-act') !== 'unlockDialog' || acting.closest('[role="menu"]')) return;
      if ((app.ui.get().overlay as Overlay)?.type === 'unlock') return;
      app.ui.patch({ overlay: { type: 'unlock' } });
    };
    document.addEventListener('click', onClick);
    return () => document.removeEventListener('click', onClick);
  }, [app]);

  useEffect(() => {
    if (open && unlocked && lockOf(app).get().hasPin) app.ui.patch({ overlay: null });
  }, [app, open, unlocked]);

  return open && !unlocked ? <UnlockDialog then={overlay?.then} /> : null;
}
