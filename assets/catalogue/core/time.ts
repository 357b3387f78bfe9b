// Time tracking in the task editor.
import type { FamilyMessages } from '../entry';

export const familyMessages: FamilyMessages = {
  'time.justNow': ['Just now', 'قبل لحظات'],
  'time.title': ['Time', 'الوقت'],
  'time.spent': ['Time spent', 'الوقت المستغرق'],
  'time.edit': ['Edit time spent', 'تعديل الوقت المستغرق'],
  'time.vsEstimate': ['Time vs estimate', 'الوقت مقابل التقدير'],
  'time.ofEstimate': ['of {est}', 'من {est}'],
  'time.noEstimate': ['Add an estimate to compare', 'أضف تقديرًا للمقارنة'],
  'time.over': ['Over estimate', 'تجاوز التقدير'],
  'time.editDesc': ['Adjust the total time spent on “{title}”.', 'عدّل إجمالي الوقت المستغرق في «{title}».'],
  'time.editHint': ['For example “{a}” or “{b}”.', 'مثلًا «{a}» أو «{b}».'],
  'time.editNote': ['Time vs estimate and the Dashboard update right away.', 'يُحدَّث «الوقت مقابل التقدير» ولوحة المعلومات فورًا.'],
  'time.near': ['Near estimate', 'يقترب من التقدير'],
  'time.overBy': ['Over estimate by {d}', 'تجاوز التقدير بمقدار {d}'],
};
