// The share API's records as the server answers them; every answer is
// checked with the bounded parse before it is used.
import { z } from 'zod';

export const shareRoleSchema = z.enum(['owner', 'editor', 'viewer']);
export type ShareRole = z.infer<typeof shareRoleSchema>;
export const inviteRoleSchema = z.enum(['editor', 'viewer']);
export type InviteRole = z.infer<typeof inviteRoleSchema>;
export const grammaticalGenderSchema = z.enum(['masculine', 'feminine', 'unspecified']);
export type GrammaticalGender = z.infer<typeof grammaticalGenderSchema>;
export const shareEntitySchema = z.enum(['list', 'project']);
export type ShareEntity = z.infer<typeof shareEntitySchema>;

const text1 = z.string().min(1);
const textOrNull = z.string().nullable();

export const shareSchema = z.object({
  id: text1,
  entity: shareEntitySchema,
  entityId: text1,
  title: z.string(),
  role: shareRoleSchema,
  status: z.literal('active'),
  owner: z.object({ userId: text1, displayName: textOrNull, email: textOrNull, grammaticalGender: grammaticalGenderSchema }),
});
export type Share = z.infer<typeof shareSchema>;

export const shareListingSchema = shareSchema.extend({
  memberCount: z.number().int().nonnegative(),
  inviteCodeCount: z.number().int().nonnegative().nullable(),
});
export type ShareListing = z.infer<typeof shareListingSchema>;

export const shareMemberSchema = z.object({
  userId: text1,
  email: textOrNull,
  displayName: textOrNull,
  username: z.string(),
  role: shareRoleSchema,
  status: z.literal('active'),
  grammaticalGender: grammaticalGenderSchema,
});
export type ShareMember = z.infer<typeof shareMemberSchema>;

const count = z.number().int().nonnegative();

export const shareInviteSchema = z.object({
  code: text1,
  kind: z.enum(['code', 'email']),
  role: inviteRoleSchema,
  email: textOrNull,
  maxUses: count.nullable(),
  uses: count,
  expiresAt: textOrNull,
  accountExists: z.boolean().optional(),
});
export type ShareInvite = z.infer<typeof shareInviteSchema>;

export const pendingInviteSchema = z.object({
  kind: z.literal('pending'),
  email: text1,
  code: text1,
  role: inviteRoleSchema,
  expiresAt: z.string(),
  accountExists: z.boolean().optional(),
});
export type PendingInvite = z.infer<typeof pendingInviteSchema>;

export const inviteCodeAnswerSchema = z.object({
  code: text1,
  kind: z.literal('code'),
  role: inviteRoleSchema,
  email: textOrNull,
  maxUses: count.nullable(),
  uses: count,
  expiresAt: textOrNull,
});
export type InviteCodeAnswer = z.infer<typeof inviteCodeAnswerSchema>;

export const shareInvitationSchema = z.object({
  code: text1,
  entity: shareEntitySchema,
  title: z.string(),
  role: inviteRoleSchema,
  inviter: z.object({ displayName: textOrNull, email: textOrNull, grammaticalGender: grammaticalGenderSchema }),
  invitedAt: text1,
});
export type ShareInvitation = z.infer<typeof shareInvitationSchema>;

export const shareListSchema = z.array(shareSchema);
export const shareListingListSchema = z.array(shareListingSchema);
export const shareMemberListSchema = z.array(shareMemberSchema);
export const shareInviteListSchema = z.array(shareInviteSchema);
export const shareInvitationListSchema = z.array(shareInvitationSchema);
