// Relative dates, date pickers and reminder offsets.
import type { FamilyMessages } from '../entry';

export const familyMessages: FamilyMessages = {
  'date.today': ['Today', 'اليوم'],
  'date.tomorrow': ['Tomorrow', 'غدًا'],
  'date.yesterday': ['Yesterday', 'أمس'],
  'date.nextWeek': ['Next week', 'الأسبوع القادم'],
  'date.noDate': ['No date', 'بلا تاريخ'],
  'date.addDue': ['Add due date', 'إضافة تاريخ استحقاق'],
  'date.addStart': ['Add start date', 'إضافة تاريخ بدء'],
  'date.clearDue': ['Clear due date', 'مسح تاريخ الاستحقاق'],
  'date.startAfterDue': ['The start date is after the due date.', 'تاريخ البدء يقع بعد تاريخ الاستحقاق.'],
  'date.addTime': ['Add time', 'إضافة وقت'],
  'date.time': ['Time', 'الوقت'],
  'date.reminderAt': ['Remind at {t}', 'تذكير عند {t}'],
  'date.allDayNote': ['Without a time, the task is due all day.', 'من دون وقت، تستحق المهمة طوال اليوم.'],
  'date.reminderDue': ['At the due time', 'عند وقت الاستحقاق'],
  'date.reminderBefore': ['{duration} before', 'قبل {duration}'],
  'date.reminderDayBefore': ['One day before', 'قبل يوم واحد'],
};
