// The account service's records that sign-in reads: the user, and the two
// answers of a password sign-in.
import { z } from 'zod';

const time = z.string().datetime({ offset: true });

export const accountUserSchema = z.object({
  id: z.string().min(1),
  username: z.string(),
  email: z.string().nullable(),
  role: z.enum(['admin', 'user']),
  status: z.enum(['active', 'disabled']),
  displayName: z.string().nullable(),
  mfaEnabled: z.boolean(),
  createdAt: time,
  updatedAt: time,
  passwordChangedAt: time.nullable(),
  lastSignedInAt: time.nullable(),
  emailVerifiedAt: time.nullable(),
  recoveryCodesLeft: z.number().int().min(0),
  passkeyCount: z.number().int().min(0).optional(),
  grammaticalGender: z.enum(['masculine', 'feminine', 'unspecified']),
  locale: z.enum(['en', 'ar']),
  digits: z.enum(['latn', 'arab']),
  notifySharingEmails: z.boolean(),
});
export type AccountUser = z.infer<typeof accountUserSchema>;

export const tokenResponseSchema = z.object({
  access_token: z.string().min(1),
  token_type: z.literal('Bearer'),
  expires_in: z.number().int().positive(),
  refresh_token: z.string().min(1),
  user: accountUserSchema,
});
export type TokenResponse = z.infer<typeof tokenResponseSchema>;

export const mfaChallengeSchema = z.object({ mfa_required: z.literal(true), mfa_token: z.string().min(1) });
export type MfaChallenge = z.infer<typeof mfaChallengeSchema>;

/** The store's view of the signed-in user. */
export type AccountProfile = {
  readonly userId?: string;
  readonly displayName: string;
  readonly email: string;
  readonly mfaEnabled: boolean;
  readonly recoveryCodesLeft: number;
  readonly passwordChangedAt: string | null;
  readonly grammaticalGender: AccountUser['grammaticalGender'];
  readonly emailVerified?: boolean;
};

export const emptyAccountProfile: AccountProfile = Object.freeze({
  displayName: '', email: '', mfaEnabled: false, recoveryCodesLeft: 0, passwordChangedAt: null, grammaticalGender: 'unspecified',
});

export const toAccountProfile = (user: AccountUser): AccountProfile => ({
  userId: user.id,
  displayName: user.displayName ?? '',
  email: user.email ?? '',
  mfaEnabled: user.mfaEnabled,
  recoveryCodesLeft: user.recoveryCodesLeft,
  passwordChangedAt: user.passwordChangedAt,
  grammaticalGender: user.grammaticalGender,
  emailVerified: user.emailVerifiedAt !== null,
});

export const appKinds = ['desktop', 'android', 'web', 'admin', 'cli', 'other'] as const;
export type AppKind = (typeof appKinds)[number];
export const deviceOses = ['windows', 'macos', 'linux', 'android', 'ios', 'other'] as const;
export type DeviceOs = (typeof deviceOses)[number];

export const parseDeviceOs = (value: unknown): DeviceOs =>
  deviceOses.find((os) => os === value) ?? 'other';

const optionalText = z.string().nullable();

export const sessionRecordSchema = z.object({
  id: z.string().min(1),
  userId: z.string().min(1),
  app: z.enum(appKinds),
  appVersion: optionalText,
  clientName: optionalText,
  clientVersion: optionalText,
  os: optionalText,
  device: optionalText,
  userAgent: optionalText,
  createdAt: time,
  lastUsedAt: time,
  expiresAt: time,
  current: z.boolean(),
});
export type SessionRecord = z.infer<typeof sessionRecordSchema>;

export const passkeyRecordSchema = z.object({
  id: z.string().min(1),
  name: z.string().nullable(),
  createdAt: time,
  lastUsedAt: time.nullable(),
});
export type PasskeyRecord = z.infer<typeof passkeyRecordSchema>;

export const sessionListSchema = z.object({ sessions: z.array(sessionRecordSchema) });
export const passkeyListSchema = z.object({ passkeys: z.array(passkeyRecordSchema) });
export const revokeOthersSchema = z.object({ ok: z.literal(true), revoked: z.number().int().min(0) });
export const passwordChangeSchema = z.object({
  ok: z.literal(true),
  passwordChangedAt: time,
  revokedSessions: z.number().int().min(0),
  access_token: z.string().min(1).optional(),
  refresh_token: z.string().min(1).optional(),
  expires_in: z.number().int().positive().optional(),
}).passthrough();
export const totpEnrolmentSchema = z.object({ secret: z.string().min(1), uri: z.string().min(1) });
export const recoveryCodesSchema = z.object({ recoveryCodes: z.array(z.string().min(1)) });
export const deletionSchema = z.object({ ok: z.literal(true), deleted: z.boolean() }).passthrough();
export const emailVerificationSchema = z.object({ sent: z.boolean().optional(), alreadyVerified: z.boolean().optional() });

/** The current session first, then the most recently used; equal times keep the server's order. */
export function sortSessions(sessions: readonly SessionRecord[]): SessionRecord[] {
  return [...sessions].sort((a, b) => {
    if (a.current !== b.current) return a.current ? -1 : 1;
    if (a.lastUsedAt === b.lastUsedAt) return 0;
    return a.lastUsedAt < b.lastUsedAt ? 1 : -1;
  });
}
