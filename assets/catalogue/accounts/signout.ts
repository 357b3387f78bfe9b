import type { FamilyMessages } from '../entry';

// Signing out of a source, and what happens to this device's copy.
export const familyMessages: FamilyMessages = {
  'signout.titleSrc': ['Sign out of {source}?', 'تسجيل الخروج من {source}؟'],
  'signout.desc': ['Choose what happens to the copy on this device.', 'اختر ما يحدث للنسخة الموجودة على هذا الجهاز.'],
  'signout.unsyncedTitle': [
    { one: '{n} change hasn’t synced yet', other: '{n} changes haven’t synced yet' },
    {
      zero: 'لا تغييرات بانتظار المزامنة',
      one: 'تغيير واحد لم يُزامَن بعد',
      two: 'تغييران لم يُزامَنا بعد',
      few: '{n} تغييرات لم تُزامَن بعد',
      many: '{n} تغييرًا لم يُزامَن بعد',
      other: '{n} تغيير لم يُزامَن بعد',
    },
  ],
  'signout.unsyncedBody': [
    'Sync first, or they will be lost if you remove this device’s copy.',
    'زامِن أولًا، وإلا ستضيع إن أزلت نسخة هذا الجهاز.',
  ],
  'signout.offlineNote': [
    'You’re offline. Connect and sync first, or keep a copy on this device.',
    'أنت غير متصل. اتصل وزامِن أولًا، أو أبقِ نسخة على هذا الجهاز.',
  ],
  'signout.keep': ['Keep a copy on this device', 'إبقاء نسخة على هذا الجهاز'],
  'signout.keepHint': [
    'Your tasks stay here and become this device’s own. They no longer sync.',
    'تبقى مهامك هنا وتصبح خاصة بهذا الجهاز، ولا تعود تُزامَن.',
  ],
  'signout.keepHintWeb': ['Your tasks stay in this browser until you clear its data.', 'تبقى مهامك في هذا المتصفح حتى تمسح بياناته.'],
  'signout.remove': ['Remove this device’s copy', 'إزالة نسخة هذا الجهاز'],
  'signout.removeHintSrc': ['Your data stays safe in {source}.', 'تبقى بياناتك آمنة في {source}.'],
  'signout.removeLoss': [
    { one: 'The change that hasn’t synced will be lost', other: 'The {n} changes that haven’t synced will be lost' },
    {
      zero: 'لن يضيع أي تغيير',
      one: 'سيضيع التغيير الذي لم يُزامَن',
      two: 'سيضيع التغييران اللذان لم يُزامَنا',
      few: 'ستضيع التغييرات الـ{n} التي لم تُزامَن',
      many: 'سيضيع {n} تغييرًا لم يُزامَن',
      other: 'سيضيع {n} تغيير لم يُزامَن',
    },
  ],
  'signout.syncFirst': ['Sync, then sign out', 'زامِن ثم سجّل الخروج'],
  'signout.syncFirstOff': ['Syncing needs a connection', 'تحتاج المزامنة إلى اتصال'],
  'signout.confirm': ['Sign out', 'تسجيل الخروج'],
  'signout.signingOut': ['Signing out…', 'جارٍ تسجيل الخروج…'],
};
