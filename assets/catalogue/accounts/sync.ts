import type { FamilyMessages } from '../entry';

// Sync state in the title bar and its popover, and changes held for another account.
export const familyMessages: FamilyMessages = {
  'sync.synced': ['Synced', 'متزامن'],
  'sync.syncing': ['Syncing…', 'جارٍ المزامنة…'],
  'sync.pendingN': [
    { one: '{n} change to sync', other: '{n} changes to sync' },
    {
      zero: 'لا تغييرات للمزامنة',
      one: 'تغيير واحد للمزامنة',
      two: 'تغييران للمزامنة',
      few: '{n} تغييرات للمزامنة',
      many: '{n} تغييرًا للمزامنة',
      other: '{n} تغيير للمزامنة',
    },
  ],
  'sync.offline': ['Offline', 'غير متصل'],
  'sync.error': ['Sync failed', 'فشلت المزامنة'],
  'sync.local': ['On this device', 'على هذا الجهاز'],
  'sync.signIn': ['Sign in to sync', 'سجّل الدخول للمزامنة'],
  'sync.aria': ['Sync status', 'حالة المزامنة'],
  'sync.statusAnnounce': ['Sync status: {status}', 'حالة المزامنة: {status}'],
  'sync.now': ['Sync now', 'زامِن الآن'],
  'sync.lastSynced': ['Last synced {time}', 'آخر مزامنة {time}'],
  'sync.popTitle': ['Data and sync', 'البيانات والمزامنة'],
  'sync.syncingBody': ['{done} of {total} changes sent', 'أُرسل {done} من {total} من التغييرات'],
  'sync.pendingBody': ['They’re saved on this device and will sync automatically.', 'إنها محفوظة على هذا الجهاز وستُزامَن تلقائيًا.'],
  'sync.offlineBody': [
    'You can keep working. Changes are saved here and sync when you’re back online.',
    'يمكنك مواصلة العمل؛ تُحفظ التغييرات هنا وتُزامَن حين تعود متصلًا.',
  ],
  'sync.signInBody': ['Your session ended. Sign in again to keep syncing.', 'انتهت جلستك. سجّل الدخول مجددًا لمواصلة المزامنة.'],
  'sync.troubleshoot': ['Sync troubleshooting', 'حل مشكلات المزامنة'],
  'sync.errorBodySrc': [
    '{source} didn’t respond. Nothing is lost — your changes are saved on this device.',
    'لم يستجب {source}. لم يضع شيء، فتغييراتك محفوظة على هذا الجهاز.',
  ],
  'sync.firstSync': ['First sync: {done} of {total} downloaded', 'المزامنة الأولى: نُزّل {done} من {total}'],
  'sync.changedAnnounce': ['Changes from your other devices arrived', 'وصلت تغييرات من أجهزتك الأخرى'],
  'sync.held.title': [
    { one: 'This change belongs to {email}', other: 'These {n} changes belong to {email}' },
    {
      zero: 'لا تغييرات تخص {email}',
      one: 'هذا التغيير يخص {email}',
      two: 'هذان التغييران يخصان {email}',
      few: 'هذه التغييرات الـ{n} تخص {email}',
      many: 'هذه التغييرات الـ{n} تخص {email}',
      other: 'هذه التغييرات الـ{n} تخص {email}',
    },
  ],
  'sync.held.titleUnknown': [
    { one: 'This change belongs to another account', other: 'These {n} changes belong to another account' },
    {
      zero: 'لا تغييرات تخص حسابًا آخر',
      one: 'هذا التغيير يخص حسابًا آخر',
      two: 'هذان التغييران يخصان حسابًا آخر',
      few: 'هذه التغييرات الـ{n} تخص حسابًا آخر',
      many: 'هذه التغييرات الـ{n} تخص حسابًا آخر',
      other: 'هذه التغييرات الـ{n} تخص حسابًا آخر',
    },
  ],
  'sync.held.titleCopy': ['The tasks on this device belong to {email}', 'المهام على هذا الجهاز تخص {email}'],
  'sync.held.titleCopyUnknown': ['The tasks on this device belong to another account', 'المهام على هذا الجهاز تخص حسابًا آخر'],
  'sync.held.body': [
    'You signed in with a different account. Sign in as {email} to sync them, or discard this device’s copy and sync with the account you signed in with.',
    'سجّلت الدخول بحساب مختلف. سجّل الدخول باسم {email} لمزامنتها، أو تخلّص من نسخة هذا الجهاز وزامِن مع الحساب الذي دخلت به.',
  ],
  'sync.held.bodyUnknown': [
    'This device can’t tell which account they belong to, so they can’t be synced. Discard this device’s copy to sync with the account you signed in with.',
    'لا يستطيع هذا الجهاز معرفة الحساب الذي تخصه، لذا لا يمكن مزامنتها. تخلّص من نسخة هذا الجهاز لتزامن مع الحساب الذي دخلت به.',
  ],
  'sync.held.discard': ['Discard…', 'التخلّص منها…'],
  'sync.held.discardTitle': ['Discard this device’s copy?', 'التخلّص من نسخة هذا الجهاز؟'],
  'sync.held.discardDesc': ['Nivora then downloads the tasks of the account you signed in with.', 'ثم ينزّل نيفورا مهام الحساب الذي دخلت به.'],
  'sync.held.discardKept': ['Anything already synced stays in its account.', 'يبقى كل ما تمت مزامنته في حسابه.'],
  'sync.held.discardBtn': ['Discard and sync', 'التخلّص والمزامنة'],
};
