// The account endpoints of a source as the interface uses them: each answer
// checked against its record before anyone reads it, each failure an
// AccountError the account store can sort.
import type { z } from 'zod';
import { boundedSafeParse } from '../core/validation/bounded-parse';
import { AccountError, accountErrorOf, expectOk, type AccountAnswer, type AccountRequest } from './account-http';
import { sourceRequestOf, unreachableRequest, type AccountPlatform } from './account-origin';
import {
  accountUserSchema, deletionSchema, emailVerificationSchema, passkeyListSchema, passwordChangeSchema, recoveryCodesSchema,
  revokeOthersSchema, sessionListSchema, sortSessions, toAccountProfile, totpEnrolmentSchema,
  type AccountProfile, type PasskeyRecord, type SessionRecord,
} from './account-records';
import type { SourceRef } from '../app/app';
import { createTokenStore, type TokenAnswer } from './token-store';

export type TokenSaver = (answer: TokenAnswer) => Promise<unknown>;
export type ProfilePatch = {
  readonly displayName?: string;
  readonly grammaticalGender?: AccountProfile['grammaticalGender'];
  readonly email?: string;
  readonly password?: string;
};
export type PasswordChange = { readonly currentPassword: string; readonly newPassword: string };
export type AccountDeletion = { readonly confirm: string; readonly password: string; readonly code?: string };
export type EmailVerification = 'sent' | 'alreadyVerified';

/** The body as the record, or AccountError "http" (with the status when one is given). */
function recordOf<T>(schema: z.ZodType<T, z.ZodTypeDef, unknown>, body: unknown, status: number | null = null): T {
  const parsed = boundedSafeParse(schema, body);
  if (!parsed.success) throw new AccountError('http', status);
  return parsed.data;
}

const ok = (answer: AccountAnswer): boolean => answer.status >= 200 && answer.status <= 299;

export function createAccountApi(request: AccountRequest, saveTokens: TokenSaver) {
  const call = async (method: string, path: string, body?: unknown): Promise<unknown> => {
    const answer = await request(method, path, body);
    if (!ok(answer)) throw accountErrorOf(answer);
    return answer.body;
  };
  const profileOf = (body: unknown): AccountProfile => toAccountProfile(recordOf(accountUserSchema, body));
  return {
    me: async () => profileOf(await call('GET', '/api/auth/me')),
    updateProfile: async (patch: ProfilePatch) => profileOf(await call('PATCH', '/api/auth/profile', patch)),
    async changePassword(body: PasswordChange): Promise<{ passwordChangedAt: string; revokedSessions: number }> {
      const answer = recordOf(passwordChangeSchema, await call('POST', '/api/auth/password', body));
      if (answer.access_token !== undefined && answer.refresh_token !== undefined) {
        const { access_token, refresh_token, expires_in } = answer;
        // Not saved: the next request refreshes with the stored pair, or the session ends.
        await saveTokens({ access_token, refresh_token, ...(expires_in === undefined ? {} : { expires_in }) }).catch(() => undefined);
      }
      return { passwordChangedAt: answer.passwordChangedAt, revokedSessions: answer.revokedSessions };
    },
    enrollTotp: async () => recordOf(totpEnrolmentSchema, await call('POST', '/api/auth/totp/enroll', {})),
    activateTotp: async (code: string) => recordOf(recoveryCodesSchema, await call('POST', '/api/auth/totp/activate', { code })),
    async disableTotp(code: string): Promise<void> {
      await call('POST', '/api/auth/totp/disable', { code });
    },
    newRecoveryCodes: async () => recordOf(recoveryCodesSchema, await call('POST', '/api/auth/totp/recovery-codes', {})),
    async deleteAccount(body: AccountDeletion): Promise<{ deleted: boolean }> {
      return { deleted: recordOf(deletionSchema, await call('POST', '/api/account/delete', body)).deleted };
    },
  };
}

export function createSessionsClient(request: AccountRequest) {
  return {
    listSessions: async (): Promise<SessionRecord[]> =>
      sortSessions(recordOf(sessionListSchema, expectOk(await request('GET', '/api/auth/sessions'))).sessions),
    async revokeSession(id: string): Promise<void> {
      expectOk(await request('DELETE', `/api/auth/sessions/${encodeURIComponent(id)}`));
    },
    revokeOtherSessions: async (): Promise<number> =>
      recordOf(revokeOthersSchema, expectOk(await request('POST', '/api/auth/sessions/revoke-others', {}))).revoked,
  };
}

export function createPasskeyClient(request: AccountRequest) {
  return {
    listPasskeys: async (): Promise<PasskeyRecord[]> =>
      recordOf(passkeyListSchema, expectOk(await request('GET', '/api/auth/passkeys'))).passkeys,
    async removePasskey(id: string): Promise<void> {
      expectOk(await request('DELETE', `/api/auth/passkeys/${encodeURIComponent(id)}`));
    },
  };
}

export const sendEmailVerificationWith = (request: AccountRequest) => async (): Promise<EmailVerification> => {
  const answer = await request('POST', '/api/auth/email/verify/send', {});
  if (answer.status === 401) throw new AccountError('auth', 401, accountErrorOf(answer).code);
  if (answer.status >= 400) throw new AccountError('http', answer.status, accountErrorOf(answer).code);
  return recordOf(emailVerificationSchema, answer.body, answer.status).alreadyVerified === true ? 'alreadyVerified' : 'sent';
};

export function createSourceAccountApi(request: AccountRequest, saveTokens: TokenSaver) {
  return {
    ...createSessionsClient(request),
    ...createPasskeyClient(request),
    ...createAccountApi(request, saveTokens),
    sendEmailVerification: sendEmailVerificationWith(request),
  };
}

export type SourceAccountApi = ReturnType<typeof createSourceAccountApi>;

/** The account API of the window's open source; without an account origin every request fails as unreachable. */
export function accountApiFor({ platform, source }: { platform: AccountPlatform; source: SourceRef }): SourceAccountApi {
  const tokens = createTokenStore({ secrets: platform.secrets, clock: platform.clock });
  const request = sourceRequestOf(platform, source, tokens) ?? unreachableRequest;
  return createSourceAccountApi(request, (answer) => tokens.save(source.id, answer));
}
