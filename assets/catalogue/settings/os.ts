import type { FamilyMessages } from '../entry';

export const familyMessages: FamilyMessages = {
  'os.addTask': ['Add task…', 'إضافة مهمة…'],
  'os.show': ['Show Nivora', 'إظهار نيفورا'],
  'os.pauseNotif': [
    { one: 'Pause notifications for {n} hour', other: 'Pause notifications for {n} hours' },
    {
      zero: 'إيقاف الإشعارات مؤقتًا لـ{n} ساعة',
      one: 'إيقاف الإشعارات مؤقتًا لساعة واحدة',
      two: 'إيقاف الإشعارات مؤقتًا لساعتين',
      few: 'إيقاف الإشعارات مؤقتًا لـ{n} ساعات',
      many: 'إيقاف الإشعارات مؤقتًا لـ{n} ساعة',
      other: 'إيقاف الإشعارات مؤقتًا لـ{n} ساعة',
    },
  ],
  'os.quit': ['Quit Nivora', 'إنهاء نيفورا'],
  'os.dueSoon': ['Due soon', 'يحين موعدها قريبًا'],
  'os.snooze': [
    { one: 'Snooze {n} min', other: 'Snooze {n} min' },
    {
      zero: 'التذكير بعد {n} دقيقة',
      one: 'التذكير بعد دقيقة',
      two: 'التذكير بعد دقيقتين',
      few: 'التذكير بعد {n} دقائق',
      many: 'التذكير بعد {n} دقيقة',
      other: 'التذكير بعد {n} دقيقة',
    },
  ],
  'os.idleTitle': ['You’ve been away', 'كنت بعيدًا عن الجهاز'],
  'os.discard': ['Discard', 'تجاهل'],
  'os.idleBody': ['The timer kept running while you were away. Keep that time or discard it?', 'استمر المؤقت في العمل أثناء غيابك. هل تحتفظ بذلك الوقت أم تتجاهله؟'],
  'os.dueSoonBody': ['“{title}” is due at {time}', 'موعد «{title}» عند {time}'],
  'os.overdueTitle': ['Overdue', 'متأخرة'],
  'os.overdueBody': ['“{title}” was due {time}', 'كان موعد «{title}» {time}'],
  'os.pausedUntil': ['Notifications paused until {time}', 'الإشعارات متوقفة مؤقتًا حتى {time}'],
  'os.changeShortcut': ['Change shortcut', 'تغيير الاختصار'],
  'os.testBody': ['Notifications from Nivora will look like this.', 'ستظهر إشعارات نيفورا بهذا الشكل.'],
  'os.quitAnyway': ['Quit anyway', 'الإنهاء على أي حال'],
};
