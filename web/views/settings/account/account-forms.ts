// The checks of the profile and password forms before any request. The
// profile's e-mail and password go only when the e-mail changes.
import type { ProfilePatch } from '../../../accounts/account-api';
import type { AccountProfile } from '../../../accounts/account-records';
import { K } from '../../../core/k';

export const NAME_MAX = 128;

export type Pronoun = AccountProfile['grammaticalGender'];
export type ProfileForm = { readonly name: string; readonly email: string; readonly pronoun: Pronoun; readonly password: string };
export type ProfileErrors = { readonly name?: string; readonly email?: string; readonly password?: string };

// Blank-free runs around one "@" and a dot after it.
const EMAIL_SHAPE = /^[^\s@]+@[^\s@]+\.[^\s@]+$/u;

export function profilePatchOf(form: ProfileForm, profileEmail: string): { readonly ok: true; readonly patch: ProfilePatch } | { readonly ok: false; readonly errors: ProfileErrors } {
  const name = form.name.trim();
  const email = form.email.trim();
  const changed = email !== profileEmail;
  const errors: { name?: string; email?: string; password?: string } = {};
  // Counted in code points, as a person counts characters.
  if ([...name].length > NAME_MAX) errors.name = 'auth.err.passwordTooLong';
  if (changed && !EMAIL_SHAPE.test(email)) errors.email = 'acct.err.emailInvalid';
  else if (changed && form.password === '') errors.password = 'auth.reqPassword';
  if (Object.keys(errors).length > 0) return { ok: false, errors };
  const base = { displayName: name, grammaticalGender: form.pronoun };
  return { ok: true, patch: changed ? { ...base, email, password: form.password } : base };
}

export type PasswordErrors = { readonly current?: string; readonly next?: string; readonly again?: string };

/** The minimum length in UTF-16 units, then the repeat; the server decides the rest. */
export function passwordFormError(next: string, again: string): PasswordErrors | null {
  if (next.length < K.passwordMin) return { next: 'auth.passwordRule' };
  if (again !== next) return { again: 'auth.err.pwMismatch' };
  return null;
}
