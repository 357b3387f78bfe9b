// The window's account store as the account page reads it: its state,
// re-rendered on every change, and one load per mount for a source that
// has accounts.
import { useEffect, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../../app/app';
import { accountStoreOf } from '../../../accounts/account-store-of';
import type { AccountState, AccountStore } from '../../../accounts/account-store';

export function useAccount(app: AppContainer): { readonly store: AccountStore; readonly state: AccountState } {
  const store = accountStoreOf(app);
  const state = useSyncExternalStore(store.subscribe, store.getState);
  return { store, state };
}

/** Loads profile, sessions and passkeys; this device and a server without accounts have nothing to ask. */
export function useAccountLoad(app: Pick<AppContainer, 'source'>, store: Pick<AccountStore, 'load'>): void {
  useEffect(() => {
    if (app.source.kind === 'device' || app.source.accounts === false) return;
    void store.load();
  }, [app, store]);
}
