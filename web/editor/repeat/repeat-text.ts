// A rule in words, with its end: "Every week on Monday, ends after 3 occurrences".
import type { RecurrenceRule } from '../../core/records/recurrence-rule';
import type { I18n } from '../../i18n/i18n';
import { repeatLabel } from '../../views/models/repeat-label';

export type RepeatWords = Pick<I18n, 'tt' | 'fmt' | 'listAnd' | 'msgToText'>;

export const repeatText = (i18n: RepeatWords, rule: RecurrenceRule): string => repeatLabel(i18n, rule);

export function repeatTextWithEnd(i18n: RepeatWords, rule: RecurrenceRule): string {
  const text = repeatText(i18n, rule);
  if (rule.count !== undefined) return i18n.tt('rep.ruleEndsAfterN', { rule: text, n: rule.count });
  if (rule.until !== undefined) return i18n.tt('rep.ruleEndsOn', { rule: text, date: i18n.fmt.date(rule.until.slice(0, 10), 'medium') });
  return text;
}
