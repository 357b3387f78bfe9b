// The calendar rules the repeat builder is given, so it previews dates without owning a calendar.
import type { LocalDate } from '../../core/calendar/local-date';
import type { RecurrenceRule } from '../../core/records/recurrence-rule';
import type { RepeatPreset } from '../../core/recurrence/presets';

export type RepeatBuilderRules = {
  readonly presetRule: (preset: RepeatPreset, date: LocalDate, weekend?: readonly number[]) => RecurrenceRule | null;
  readonly nextOccurrence: (date: LocalDate, rule: RecurrenceRule) => LocalDate | null;
  readonly weekdayOf: (date: LocalDate) => number;
  readonly weekdayOrdinal: (date: LocalDate) => number;
  readonly addDays: (date: LocalDate, n: number) => LocalDate;
};
