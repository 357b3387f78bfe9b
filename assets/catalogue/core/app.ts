// Names and units used across the program, relative dates and time-tracking words.
import type { FamilyMessages } from '../entry';

export const familyMessages: FamilyMessages = {
  'app.name': ['Nivora', 'نيفورا'],
  'app.online': ['Nivora Online', 'نيفورا أونلاين'],
  'app.mode': ['Mode', 'الوضع'],
  'app.theme': ['Theme', 'السمة'],
  'app.allThemes': ['All themes…', 'كل السمات…'],
  'range.to': ['{a} to {b}', '{a} إلى {b}'],
  pts: [
    { one: '{n} pt', other: '{n} pts' },
    { zero: '{n} نقطة', one: 'نقطة واحدة', two: 'نقطتان', few: '{n} نقاط', many: '{n} نقطة', other: '{n} نقطة' },
  ],
  'days.n': [
    { one: '{n} day', other: '{n} days' },
    { zero: '{n} يوم', one: 'يوم واحد', two: 'يومان', few: '{n} أيام', many: '{n} يومًا', other: '{n} يوم' },
  ],
  'unit.h': ['h', 'س'],
  'unit.min': ['min', 'د'],
};
