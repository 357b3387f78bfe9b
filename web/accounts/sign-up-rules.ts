// The sign-up form's own checks and the recovery code's typing format.
import { K } from '../core/k';

export type SignUpValues = { readonly name: string; readonly email: string; readonly password: string; readonly confirm: string };
export type SignUpProblem =
  | { readonly field: 'name'; readonly reason: 'tooLong' }
  | { readonly field: 'email'; readonly reason: 'required' | 'format' }
  | { readonly field: 'password'; readonly reason: 'tooShort' | 'tooLong' }
  | { readonly field: 'confirm'; readonly reason: 'mismatch' };

const EMAIL = /^[^@\s]+@[^@\s]+\.[^@\s]+$/;
const codePoints = (text: string) => [...text].length;

/** The first rule that fails, or the values to send. */
export function validateSignUp(v: SignUpValues):
  | { readonly ok: true; readonly value: { name: string; email: string; password: string } }
  | { readonly ok: false; readonly problem: SignUpProblem } {
  const name = v.name.trim();
  const email = v.email.trim();
  if (codePoints(name) > 128) return { ok: false, problem: { field: 'name', reason: 'tooLong' } };
  if (email === '') return { ok: false, problem: { field: 'email', reason: 'required' } };
  if (!EMAIL.test(email) || email.length > 254) return { ok: false, problem: { field: 'email', reason: 'format' } };
  // The minimum counts UTF-16 units and the maximum code points, as the service does.
  if (v.password.length < K.passwordMin) return { ok: false, problem: { field: 'password', reason: 'tooShort' } };
  if (codePoints(v.password) > K.passwordMax) return { ok: false, problem: { field: 'password', reason: 'tooLong' } };
  if (v.confirm !== v.password) return { ok: false, problem: { field: 'confirm', reason: 'mismatch' } };
  return { ok: true, value: { name, email, password: v.password } };
}

export function formatRecoveryCode(typed: string): string {
  const kept = typed.toLowerCase().replace(/[^a-z0-9]/g, '').slice(0, K.pinMax);
  return kept.length === 8 ? `${kept.slice(0, 4)}-${kept.slice(4)}` : kept;
}
