// Repeat presets and the custom repeat form (Part 1.105).
import { weekdayOf, type LocalDate } from '../calendar/local-date';
import type { RecurrenceRule, SetPos } from '../records/recurrence-rule';
import { normalizedInterval, normalizedWeekdays } from './series';

export type RepeatPresetKind = 'none' | 'daily' | 'weekdays' | 'weekly' | 'monthly' | 'monthlyNth' | 'yearly' | 'custom';

export const repeatPresetKinds: readonly RepeatPresetKind[] = Object.freeze([
  'none', 'daily', 'weekdays', 'weekly', 'monthly', 'monthlyNth', 'yearly', 'custom',
] as const);

export type RepeatEnds = { kind: 'never' } | { kind: 'onDate'; until: LocalDate } | { kind: 'after'; count: number };

export interface CustomRepeat {
  unit: 'day' | 'week' | 'month' | 'year';
  interval: number;
  /** For weeks. */
  weekdays?: readonly number[];
  /** "weekday" for the nth-weekday form of months. */
  monthlyOn?: 'weekday' | 'day';
  ends: RepeatEnds;
}

/** A preset: its kind, or for "custom" the kind with the custom form. */
export type RepeatPreset = RepeatPresetKind | { kind: 'custom'; custom: CustomRepeat } | ({ kind: 'custom' } & CustomRepeat);

/** The weekday ordinal of a date: ceil(day / 7), and -1 (last) when that is 5 or more. */
export function weekdayOrdinalOf(date: LocalDate): SetPos {
  const n = Math.ceil(Number(date.slice(8, 10)) / 7);
  return (n >= 5 ? -1 : n) as SetPos;
}

const FREQ_BY_UNIT = { day: 'daily', week: 'weekly', month: 'monthly', year: 'yearly' } as const;

/** The rule of a preset anchored at the date; null for "none". */
export function ruleForPreset(
  preset: RepeatPreset,
  date: LocalDate,
  weekendDays: readonly number[] = [],
): RecurrenceRule | null {
  const kind: unknown = typeof preset === 'string' ? preset : preset.kind;
  const weekday = weekdayOf(date);
  switch (kind) {
    case 'none':
      return null;
    case 'daily':
      return { freq: 'daily', interval: 1, anchor: date };
    case 'weekdays':
      return {
        freq: 'weekly',
        interval: 1,
        byWeekday: [0, 1, 2, 3, 4, 5, 6].filter((d) => !weekendDays.includes(d)),
        anchor: date,
      };
    case 'weekly':
      return { freq: 'weekly', interval: 1, byWeekday: [weekday], anchor: date };
    case 'monthly':
      return { freq: 'monthly', interval: 1, anchor: date };
    case 'monthlyNth':
      return { freq: 'monthly', interval: 1, byWeekday: [weekday], bySetPos: weekdayOrdinalOf(date), anchor: date };
    case 'yearly':
      return { freq: 'yearly', interval: 1, anchor: date };
    case 'custom': {
      const form = typeof preset === 'object' ? ('custom' in preset ? preset.custom : preset) : undefined;
      if (!form || !(form.unit in FREQ_BY_UNIT)) throw new RangeError(`unknown repeat preset: ${JSON.stringify(preset)}`);
      return customRule(form, date, weekday);
    }
    default:
      throw new RangeError(`unknown repeat preset: ${JSON.stringify(kind)}`);
  }
}

function customRule(form: CustomRepeat, date: LocalDate, weekday: number): RecurrenceRule {
  const freq = FREQ_BY_UNIT[form.unit];
  const rule: RecurrenceRule = { freq, interval: normalizedInterval({ freq, interval: form.interval }) };
  if (freq === 'weekly') {
    const days = normalizedWeekdays({ byWeekday: form.weekdays ?? [] });
    if (days.length > 0) rule.byWeekday = days;
  }
  if (freq === 'monthly' && form.monthlyOn === 'weekday') {
    rule.byWeekday = [weekday];
    rule.bySetPos = weekdayOrdinalOf(date);
  }
  if (form.ends.kind === 'onDate') rule.until = form.ends.until;
  if (form.ends.kind === 'after') rule.count = Math.max(1, Math.trunc(form.ends.count) || 1);
  rule.anchor = date;
  return rule;
}
