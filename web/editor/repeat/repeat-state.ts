// The repeat builder's state: which preset a rule is, the state a rule opens
// with, the rule a state stands for, and how each control changes the state.
import type { LocalDate } from '../../core/calendar/local-date';
import type { RecurrenceRule } from '../../core/records/recurrence-rule';
import type { RepeatPreset, RepeatPresetKind } from '../../core/recurrence/presets';

export type RepeatUnit = 'day' | 'week' | 'month' | 'year';
export type RepeatEndsKind = 'never' | 'on' | 'after';

export type RepeatState = {
  readonly preset: RepeatPresetKind;
  readonly interval: number;
  readonly unit: RepeatUnit;
  readonly weekdays: readonly number[];
  readonly monthlyOn: 'day' | 'weekday';
  readonly ends: RepeatEndsKind;
  readonly count: number;
  readonly until: LocalDate;
};

export type RepeatRules = {
  readonly presetRule: (preset: RepeatPreset, date: LocalDate, weekend?: readonly number[]) => RecurrenceRule | null;
  readonly weekdayOf: (date: LocalDate) => number;
};

export const REPEAT_MIN = 1;
export const REPEAT_MAX = 999;
const NEW_COUNT = 10;

const UNIT_OF = { daily: 'day', weekly: 'week', monthly: 'month', yearly: 'year' } as const;

const sameDays = (a: readonly number[], b: readonly number[]) =>
  a.length === b.length && [...a].sort().join() === [...b].sort().join();

export function repeatPresetOf(rule: RecurrenceRule | null, workDays: readonly number[]): RepeatPresetKind {
  if (rule === null) return 'none';
  if (rule.interval !== 1 || rule.count !== undefined || rule.until !== undefined) return 'custom';
  const days = rule.byWeekday ?? [];
  switch (rule.freq) {
    case 'daily': return 'daily';
    case 'weekly':
      if (days.length > 1 && sameDays(days, workDays)) return 'weekdays';
      return days.length === 0 ? 'weekly' : 'custom';
    case 'monthly': return rule.bySetPos === undefined ? 'monthly' : 'monthlyNth';
    case 'yearly': return 'yearly';
  }
}

/** The base of the builder: the due date, or today without one. */
export const repeatBase = (due: LocalDate | null, today: LocalDate): LocalDate => due ?? today;

export function repeatBuilderState(
  rule: RecurrenceRule | null, due: LocalDate | null, today: LocalDate, workDays: readonly number[], weekdayOf: (d: LocalDate) => number,
): RepeatState {
  const base = repeatBase(due, today);
  return {
    preset: repeatPresetOf(rule, workDays),
    interval: rule?.interval ?? 1,
    unit: rule ? UNIT_OF[rule.freq] : 'week',
    weekdays: rule?.byWeekday ?? (due === null ? [] : [weekdayOf(due)]),
    monthlyOn: rule?.bySetPos === undefined ? 'day' : 'weekday',
    ends: rule?.count !== undefined ? 'after' : rule?.until !== undefined ? 'on' : 'never',
    count: rule?.count ?? NEW_COUNT,
    until: rule?.until?.slice(0, 10) ?? (base > today ? base : today),
  };
}

export function repeatRuleOf(state: RepeatState, base: LocalDate, weekend: readonly number[], rules: Pick<RepeatRules, 'presetRule'>): RecurrenceRule | null {
  if (state.preset !== 'custom') return rules.presetRule(state.preset, base, weekend);
  const ends = state.ends === 'after' ? { kind: 'after' as const, count: state.count }
    : state.ends === 'on' ? { kind: 'onDate' as const, until: state.until } : { kind: 'never' as const };
  return rules.presetRule({
    kind: 'custom', interval: state.interval, unit: state.unit, weekdays: state.weekdays, monthlyOn: state.monthlyOn, ends,
  }, base, weekend);
}

export type RepeatEdit =
  | { readonly kind: 'preset'; readonly preset: RepeatPresetKind }
  | { readonly kind: 'interval'; readonly value: number }
  | { readonly kind: 'unit'; readonly unit: RepeatUnit }
  | { readonly kind: 'monthlyOn'; readonly on: 'day' | 'weekday' }
  | { readonly kind: 'weekday'; readonly day: number }
  | { readonly kind: 'ends'; readonly ends: RepeatEndsKind }
  | { readonly kind: 'count'; readonly value: number }
  | { readonly kind: 'until'; readonly date: LocalDate };

const inBounds = (n: number) => Number.isInteger(n) && n >= REPEAT_MIN && n <= REPEAT_MAX;

/**
 * Every control but the preset list makes the rule custom. That includes
 * "monthly on": left alone, a preset would keep its rule while the card
 * showed another choice.
 */
export function editRepeat(state: RepeatState, edit: RepeatEdit): RepeatState {
  const custom = { preset: 'custom' as const };
  switch (edit.kind) {
    case 'preset': return { ...state, preset: edit.preset };
    case 'interval': return inBounds(edit.value) ? { ...state, ...custom, interval: edit.value } : state;
    case 'count': return inBounds(edit.value) ? { ...state, ...custom, count: edit.value } : state;
    case 'unit': return { ...state, ...custom, unit: edit.unit };
    case 'monthlyOn': return { ...state, ...custom, monthlyOn: edit.on };
    case 'weekday': {
      const on = state.weekdays.includes(edit.day);
      const weekdays = on ? state.weekdays.filter((d) => d !== edit.day) : [...state.weekdays, edit.day].sort((a, b) => a - b);
      return { ...state, ...custom, weekdays };
    }
    case 'ends': return { ...state, ...custom, ends: edit.ends };
    case 'until': return { ...state, ...custom, until: edit.date };
  }
}

/** A bounded number typed into the card: the value to apply, or null (error on commit, nothing while typing). */
export function boundedValue(text: string, parseNumber: (text: string) => number | undefined): number | null {
  const n = parseNumber(text.trim());
  return n !== undefined && inBounds(n) ? n : null;
}
