// Which sign-in failure a failed request reports, from the UI error that
// apiErrorOf makes of it.
import { apiErrorOf } from '../app/diagnostics/api-error';
import type { SignInFailure } from './sign-in-machine';

const byCode: Readonly<Record<string, SignInFailure>> = {
  invalid_credentials: 'credentials',
  invalid_grant: 'credentials',
  invalid_password: 'credentials',
  locked: 'throttled',
  account_disabled: 'disabled',
  invalid_mfa_token: 'mfaExpired',
  invalid_code: 'code',
  invalid_passkey: 'passkeyFailed',
  email_taken: 'emailUsed',
  weak_password: 'tooShort',
  signups_disabled: 'signupsClosed',
};

export function signInFailureOf(error: unknown): SignInFailure {
  const ui = apiErrorOf(error, 'signIn');
  if (ui.cause === 'unreachable') return 'network';
  const { code, status } = ui.details;
  if (code !== null && Object.hasOwn(byCode, code)) return byCode[code] as SignInFailure;
  if (status === 429) return 'throttled';
  if (status === 401 && code === null) return 'credentials';
  return 'server';
}

export function retryAfterOf(body: unknown): number | undefined {
  const r = typeof body === 'object' && body !== null ? (body as { retry_after?: unknown }).retry_after : undefined;
  return typeof r === 'number' && Number.isFinite(r) && r >= 0 ? r : undefined;
}
