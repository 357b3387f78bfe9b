// What an account action's failure means to the person, by the server's
// error code; anything else, including errors of other kinds, is "failed".
import { AccountError } from './account-http';

export type ProfileFailure = 'emailUsed' | 'wrongPassword' | 'failed';
export type PasswordFailure = 'wrongPassword' | 'failed';
export type CodeFailure = 'code' | 'failed';
export type DeleteFailure = 'confirm' | 'wrongPassword' | 'code' | 'lastAdmin' | 'locked' | 'failed';

const mapping = <T extends string>(table: Readonly<Record<string, T>>) => (error: unknown): T | 'failed' => {
  const code = error instanceof AccountError ? error.code : null;
  return (code !== null && Object.hasOwn(table, code) ? table[code] : undefined) ?? 'failed';
};

export const profileErrorOf = mapping<ProfileFailure>({ email_taken: 'emailUsed', invalid_password: 'wrongPassword' });
export const passwordErrorOf = mapping<PasswordFailure>({ invalid_password: 'wrongPassword' });
export const codeErrorOf = mapping<CodeFailure>({ invalid_code: 'code' });
export const deleteErrorOf = mapping<DeleteFailure>({
  confirmation_mismatch: 'confirm', invalid_password: 'wrongPassword', invalid_code: 'code', last_admin: 'lastAdmin', locked: 'locked',
});
