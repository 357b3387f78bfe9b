import type { FamilyMessages } from '../entry';

// Link landing texts: a link opened in the wrong account, or one no longer valid.
export const familyMessages: FamilyMessages = {
  'mail.land.wrong.switch': ['Sign in as {email}', 'سجّل الدخول باسم {email}'],
  'mail.land.expired.title': ['This link has expired', 'انتهت صلاحية هذا الرابط'],
  'mail.land.used.title': ['This link was already used', 'استُخدم هذا الرابط من قبل'],
};
