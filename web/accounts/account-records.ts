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
