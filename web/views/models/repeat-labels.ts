// The texts of a repeating task: the short frequency ("Every 2 weeks") and the
// full rule ("Every week on Monday and Thursday"), and how many occurrences an
// open task has missed before today.
import { useMemo } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { RecurrenceRule } from '../../core/records/recurrence-rule';
import { missedOccurrences } from '../../core/recurrence/series';
import type { I18n } from '../../i18n/i18n';

type Texts = Pick<I18n, 'tt' | 'fmt' | 'listAnd'>;

const ordinalKeys: Readonly<Record<number, string>> = {
  1: 'rep.ordinal.first', 2: 'rep.ordinal.second', 3: 'rep.ordinal.third', 4: 'rep.ordinal.fourth', [-1]: 'rep.ordinal.last',
};

// 2026-01-04 was a Sunday: weekday n of the rule (0 = Sunday) is that date plus n days.
const weekdayName = (texts: Texts, weekday: number) => texts.fmt.date(new Date(2026, 0, 4 + weekday), 'weekdayLong');

export const repeatShort = (texts: Pick<I18n, 'tt'>, rule: RecurrenceRule): string => texts.tt(`repeat.${rule.freq}`, { n: rule.interval });

/** The complete text of a rule. */
export function repeatLabel(texts: Texts, rule: RecurrenceRule): string {
  const every = repeatShort(texts, rule);
  const days = rule.byWeekday ?? [];
  const ordinal = rule.bySetPos === undefined ? undefined : ordinalKeys[rule.bySetPos];
  if (ordinal && days.length === 1) {
    return texts.tt('repeat.onOrdinal', { every, ordinal: texts.tt(ordinal), weekday: weekdayName(texts, days[0] ?? 0) });
  }
  if (days.length > 0) {
    const names = [...days].sort((a, b) => a - b).map((d) => weekdayName(texts, d));
    return texts.tt('repeat.onDays', { every, days: texts.listAnd(names).join('') });
  }
  return every;
}

type RepeatingTask = Parameters<typeof missedOccurrences>[0];

/** A view hook: the repeat texts and missed count of a task, in the window's language and clock. */
export function useRepeatLabels() {
  const app = useApp();
  const i18n = useI18n();
  return useMemo(() => ({
    repeat(task: { readonly recurrence?: RecurrenceRule | null }) {
      const rule = task.recurrence;
      return rule ? { short: repeatShort(i18n, rule), full: repeatLabel(i18n, rule) } : null;
    },
    missed: (task: RepeatingTask): number => missedOccurrences(task, app.platform.clock.now()),
  }), [app, i18n]);
}
