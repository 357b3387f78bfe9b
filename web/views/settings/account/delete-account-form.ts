// The deletion form's rules: whose e-mail must be typed, when confirming is
// allowed, what is sent, and the message of each failure.
import type { AccountDeletion } from '../../../accounts/account-api';
import type { DeleteFailure } from '../../../accounts/account-failures';
import type { AccountState } from '../../../accounts/account-store';

export type DeleteError = DeleteFailure | 'signOut';
export type DeleteFields = {
  readonly confirmation: string;
  readonly password: string;
  readonly code: string;
  readonly recoveryCode: string;
  readonly recovery: boolean;
};

export const DELETE_ERROR_KEYS: Readonly<Record<DeleteError, string>> = {
  confirm: 'acct.x.deleteMismatch',
  wrongPassword: 'acct.x.wrongPassword',
  code: 'auth.mfaInvalid',
  lastAdmin: 'acct.x.deleteLastAdmin',
  locked: 'acct.x.deleteLocked',
  failed: 'acct.x.deleteFailed',
  signOut: 'acct.x.deleteSignOutFailed',
};

/** The profile's e-mail, else the signed-in user name, else empty. */
export function accountEmailOf(state: Pick<AccountState, 'profile' | 'tokenUser'>): string {
  return state.profile.email || state.tokenUser?.username || '';
}

const codeOf = (f: DeleteFields): string => (f.recovery ? f.recoveryCode : f.code).trim();

/** Confirming needs the e-mail typed (any letter case, blanks around it), the password and, with two-step on, a code. */
export function deletionReady(f: DeleteFields, email: string, twoStep: boolean): boolean {
  if (email === '' || f.confirmation.trim().toLowerCase() !== email.toLowerCase()) return false;
  return f.password !== '' && (!twoStep || codeOf(f) !== '');
}

export function deletionBody(f: DeleteFields, twoStep: boolean): AccountDeletion {
  const body = { confirm: f.confirmation.trim(), password: f.password };
  return twoStep ? { ...body, code: codeOf(f) } : body;
}
