// Recurrence: the repeat builder and a rule in words.
import type { FamilyMessages } from '../entry';

export const familyMessages: FamilyMessages = {
  'rep.title': ['Repeat', 'التكرار'],
  'rep.none': ['Doesn’t repeat', 'لا تتكرر'],
  'rep.daily': ['Every day', 'كل يوم'],
  'rep.weekdays': ['Every weekday ({range})', 'كل أيام العمل ({range})'],
  'rep.weekly': ['Every week', 'كل أسبوع'],
  'rep.monthly': ['Every month', 'كل شهر'],
  'rep.custom': ['Custom…', 'مخصص…'],
  'rep.every': ['Every', 'كل'],
  'rep.on': ['On', 'في'],
  'rep.ends': ['Ends', 'ينتهي'],
  'rep.never': ['Never', 'أبدًا'],
  'rep.onDate': ['On a date', 'في تاريخ'],
  'rep.after': ['After…', 'بعد…'],
  'rep.summaryTitle': ['Summary', 'الملخص'],
  'rep.yearly': ['Every year on {date}', 'كل سنة في {date}'],
  'rep.onDay': ['On day {n}', 'في اليوم {n}'],
  'rep.onOrdinal': ['On the {ordinal} {weekday}', 'في {weekday} {ordinal}'],
  'rep.ruleEndsAfterN': [
    { one: '{rule}, ends after {n} occurrence', other: '{rule}, ends after {n} occurrences' },
    {
      one: '{rule}، وينتهي بعد مرة واحدة',
      two: '{rule}، وينتهي بعد مرتين',
      few: '{rule}، وينتهي بعد {n} مرات',
      many: '{rule}، وينتهي بعد {n} مرة',
      other: '{rule}، وينتهي بعد {n} مرة',
    },
  ],
  'rep.ruleEndsOn': ['{rule}, until {date}', '{rule}، حتى {date}'],
  // Shown beside a number field with the number taken off, so every form starts with it.
  'rep.countUnit': [
    { one: '{n} time', other: '{n} times' },
    { zero: '{n} مرة', one: '{n} مرة', two: '{n} مرة', few: '{n} مرات', many: '{n} مرة', other: '{n} مرة' },
  ],
  'rep.summaryMoves': [
    '{rule}. Next: {next}. When you mark it done, the task moves to its next date.',
    '{rule}. التالي: {next}. عندما تعلّمها كمنجزة، تنتقل المهمة إلى موعدها التالي.',
  ],
  'rep.summaryLast': [
    '{rule}. This is the last one. When you mark it done, it stays done.',
    '{rule}. هذه هي المرة الأخيرة. عندما تعلّمها كمنجزة، تبقى منجزة.',
  ],
  'rep.endDate': ['End date', 'تاريخ الانتهاء'],
  'rep.untilBeforeDue': ['Pick an end date on or after {date}.', 'اختر تاريخ انتهاء في {date} أو بعده.'],
  'rep.unit.week': [
    { one: 'week', other: 'weeks' },
    { zero: 'أسبوع', one: 'أسبوع', two: 'أسبوع', few: 'أسابيع', many: 'أسبوعًا', other: 'أسبوع' },
  ],
  'rep.unit.label': ['Unit', 'الوحدة'],
  'rep.unit.day': [
    { one: 'day', other: 'days' },
    { zero: 'يوم', one: 'يوم', two: 'يوم', few: 'أيام', many: 'يومًا', other: 'يوم' },
  ],
  'rep.unit.month': [
    { one: 'month', other: 'months' },
    { zero: 'شهر', one: 'شهر', two: 'شهر', few: 'أشهر', many: 'شهرًا', other: 'شهر' },
  ],
  'rep.unit.year': [
    { one: 'year', other: 'years' },
    { zero: 'سنة', one: 'سنة', two: 'سنة', few: 'سنوات', many: 'سنة', other: 'سنة' },
  ],
  'rep.ordinal.first': ['first', 'الأول'],
  'rep.ordinal.second': ['second', 'الثاني'],
  'rep.ordinal.third': ['third', 'الثالث'],
  'rep.ordinal.fourth': ['fourth', 'الرابع'],
  'rep.ordinal.last': ['last', 'الأخير'],
  'repeat.none': ['Doesn’t repeat', 'لا تتكرر'],
  'repeat.daily': [
    { one: 'Every day', other: 'Every {n} days' },
    {
      one: 'كل يوم',
      two: 'كل يومين',
      few: 'كل {n} أيام',
      many: 'كل {n} يومًا',
      other: 'كل {n} يوم',
    },
  ],
  'repeat.weekly': [
    { one: 'Every week', other: 'Every {n} weeks' },
    {
      one: 'كل أسبوع',
      two: 'كل أسبوعين',
      few: 'كل {n} أسابيع',
      many: 'كل {n} أسبوعًا',
      other: 'كل {n} أسبوع',
    },
  ],
  'repeat.monthly': [
    { one: 'Every month', other: 'Every {n} months' },
    {
      one: 'كل شهر',
      two: 'كل شهرين',
      few: 'كل {n} أشهر',
      many: 'كل {n} شهرًا',
      other: 'كل {n} شهر',
    },
  ],
  'repeat.yearly': [
    { one: 'Every year', other: 'Every {n} years' },
    {
      one: 'كل سنة',
      two: 'كل سنتين',
      few: 'كل {n} سنوات',
      many: 'كل {n} سنة',
      other: 'كل {n} سنة',
    },
  ],
  'repeat.onDays': ['{every} on {days}', '{every} في {days}'],
  'repeat.next': ['Next: {date}', 'التالي: {date}'],
  'repeat.needsDue': ['A repeating task needs a due date.', 'تحتاج المهمة المتكررة إلى تاريخ استحقاق.'],
  'repeat.onOrdinal': ['{every} on the {ordinal} {weekday}', '{every} في {weekday} {ordinal}'],
};
