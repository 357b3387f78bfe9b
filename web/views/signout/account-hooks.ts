// The main window's account hooks: the account menu's state, the account
// chip's store, and the toast that confirms a sign-out after the restart.
import { useCallback, useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import type { UiState } from '../../app/members/app-members';
import { useApp } from '../../app/AppRoot';
import { accountStoreOf } from '../../accounts/account-store-of';
import type { AccountState } from '../../accounts/account-store';
import { takeAccountDeletedToast, takeSignedOutToast } from '../../accounts/online/sign-out-notes';

const ACCOUNT_MENU = { type: 'menu', menu: 'account', anchor: 'anchor-account' } as const;

export function isAccountMenuOpen(uiState: Pick<UiState, 'overlay'>): boolean {
  const overlay = uiState.overlay as { type?: unknown; menu?: unknown } | null;
  return overlay?.type === 'menu' && overlay.menu === 'account';
}

export function useAccountMenu() {
  const app = useApp();
  const accountOpen = useSyncExternalStore(app.ui.store.subscribe, () => isAccountMenuOpen(app.ui.get()));
  const open = useCallback(() => app.ui.patch({ overlay: ACCOUNT_MENU }), [app]);
  return { accountOpen, onAccount: open, onAccountArrowDown: open };
}

const noStore = { subscribe: () => () => {}, getState: () => null };

/** The open source's account state, its identity loaded once and again after the first sync that follows a sign-in. */
export function useAccountChip(app: AppContainer, uiState: Pick<UiState, 'sync'>): AccountState | null {
  const store = useMemo(() => (app.source.kind === 'device' ? null : accountStoreOf(app)), [app]);
  const state = useSyncExternalStore((store ?? noStore).subscribe, (store ?? noStore).getState);
  useEffect(() => {
    if (store?.getState().identity === 'idle') void store.loadIdentity();
  }, [store]);
  const lastSync = useRef(uiState.sync);
  useEffect(() => {
    const before = lastSync.current;
    lastSync.current = uiState.sync;
    if (!store || uiState.sync !== 'synced' || before === 'synced') return;
    const identity = store.getState().identity;
    if (identity === 'signedOut' || identity === 'error') void store.loadIdentity();
  }, [store, uiState.sync]);
  return state;
}

/** Once per mount of the main window: the toast a sign-out or an account deletion left for this start. */
export function useSignedOutToast(): void {
  const app = useApp();
  useEffect(() => {
    const { storage } = app.platform;
    // Both notes are taken, so a deletion's sign-out does not say "Signed out" again at the next start.
    const deleted = takeAccountDeletedToast(storage);
    const signedOut = takeSignedOutToast(storage);
    if (deleted) app.feedback.toast({ tone: 'success', key: 'acct.x.deletedToast' });
    else if (signedOut) app.feedback.toast({ tone: 'success', key: 'toast.signedOut' });
  }, [app]);
}
