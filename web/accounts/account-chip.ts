// The title bar's account chip: who is signed in to the open source, with
// their initials on their colour when both are known.
import { accountIdentity, type AccountIdentity } from './account-identity';
import type { AccountState } from './account-store';

export type AccountChip =
  | { readonly signedIn: false }
  | { readonly signedIn: true; readonly name: string; readonly person: { readonly slot: string; readonly initials: string } | null };

export function accountChipIdentity(state: AccountState | null): AccountIdentity | null {
  if (!state) return null;
  return accountIdentity({
    userId: state.profile.userId ?? null,
    tokenUser: state.tokenUser,
    profileLoaded: state.identity === 'ready',
    profile: state.profile,
  });
}

export function accountChip(sourceKind: string, identity: AccountIdentity | null, signedIn = true): AccountChip {
  if (sourceKind === 'device' || !signedIn) return { signedIn: false };
  if (!identity) return { signedIn: true, name: '', person: null };
  const person = identity.slot !== null && identity.initials !== '' ? { slot: identity.slot, initials: identity.initials } : null;
  return { signedIn: true, name: identity.name, person };
}
