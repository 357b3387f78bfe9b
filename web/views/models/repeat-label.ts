// The words of a repeat rule: "Every 2 weeks on Monday and Friday",
// "Every month on the last Friday".
import type { MessagePart, Params } from '../../i18n/types';
import type { RecurrenceRule } from '../../core/records/recurrence-rule';

export type RepeatTexts = {
  readonly tt: (key: string, params?: Params) => string;
  readonly fmt: { readonly weekdayName: (day: number) => string };
  readonly listAnd: (items: readonly MessagePart[]) => readonly MessagePart[];
  readonly msgToText: (parts: readonly MessagePart[]) => string;
};

const ordinalKeys: Readonly<Record<number, string>> = {
  1: 'rep.ordinal.first', 2: 'rep.ordinal.second', 3: 'rep.ordinal.third', 4: 'rep.ordinal.fourth', [-1]: 'rep.ordinal.last',
};

type Rule = Pick<RecurrenceRule, 'freq' | 'interval' | 'byWeekday' | 'bySetPos'>;

/** The frequency alone, as rows show it. */
export function repeatShort(i18n: Pick<RepeatTexts, 'tt'>, rule: Pick<Rule, 'freq' | 'interval'>): string {
  return i18n.tt(`repeat.${rule.freq}`, { n: Math.max(1, rule.interval ?? 1) });
}

export function repeatLabel(i18n: RepeatTexts, rule: Rule): string {
  const every = repeatShort(i18n, rule);
  const days = [...new Set(rule.byWeekday ?? [])];
  const ordinal = rule.bySetPos === undefined ? undefined : ordinalKeys[rule.bySetPos];
  if (ordinal !== undefined && days.length === 1) {
    return i18n.tt('repeat.onOrdinal', { every, ordinal: i18n.tt(ordinal), weekday: i18n.fmt.weekdayName(days[0] as number) });
  }
  if (days.length > 0) {
    const names = days.sort((a, b) => a - b).map((d) => i18n.fmt.weekdayName(d));
    return i18n.tt('repeat.onDays', { every, days: i18n.msgToText(i18n.listAnd(names)) });
  }
  return every;
}
