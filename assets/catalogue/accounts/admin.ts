import type { FamilyMessages } from '../entry';

// Server answers and server facts borrowed from the administration texts.
export const familyMessages: FamilyMessages = {
  'admin.ov.server': ['Server', 'خادم'],
  'admin.ov.version': ['Version', 'الإصدار'],
  'admin.err.exists': ['An account with this email already exists.', 'يوجد حساب بهذا البريد الإلكتروني بالفعل.'],
  'admin.err.generic': ['Couldn’t complete that. Try again.', 'تعذّر إتمام ذلك. حاول مجددًا.'],
  'admin.err.usernameTaken': ['That username is already taken.', 'اسم المستخدم هذا مأخوذ.'],
};
