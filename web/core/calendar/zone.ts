// Instants, zone functions and wall-clock conversions (Part 1.102).
import {
  MS_PER_DAY,
  addDays,
  daysInMonth,
  dayNumberFromCivil,
  dayNumberOf,
  formatLocalTime,
  localDateFromDayNumber,
  parseLocalTime,
  type LocalDate,
  type LocalTime,
} from './local-date';

/**
 * A zone function: the offset of the wall clock from UTC in minutes at an
 * instant (epoch milliseconds), EAST POSITIVE (UTC+3 gives 180, New York in
 * winter gives -300). Note that Date#getTimezoneOffset counts west as positive.
 */
export type ZoneFn = (epochMs: number) => number;

/** The device's local time zone, east positive. */
export const zoneOffsetMinutes: ZoneFn = (epochMs) => {
  const west = new Date(epochMs).getTimezoneOffset();
  return west === 0 ? 0 : -west;
};

/** A zone with a fixed offset (minutes east of UTC). */
export function fixedZone(offsetMinutes: number): ZoneFn {
  return () => offsetMinutes;
}

/** An instant: ISO-8601 text, epoch milliseconds or a Date. */
export type InstantInput = string | number | Date;

/** ISO-8601 UTC text with milliseconds, as records keep instants. */
export type Instant = string;

// Date, "T", hours and minutes, optional seconds and fraction, optional zone.
const INSTANT_FORM =
  /^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?(Z|[+-]\d{2}(?::?\d{2})?)?)?$/;

/**
 * Epoch milliseconds of an ISO-8601 text, or NaN. A date alone is midnight UTC;
 * a date-time without a zone designator is read as UTC.
 */
export function parseInstantMs(text: string): number {
  const m = INSTANT_FORM.exec(text);
  if (!m) return Number.NaN;
  const year = Number(m[1]);
  const month = Number(m[2]);
  const day = Number(m[3]);
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return Number.NaN;
  const hours = m[4] === undefined ? 0 : Number(m[4]);
  const minutes = m[5] === undefined ? 0 : Number(m[5]);
  const seconds = m[6] === undefined ? 0 : Number(m[6]);
  if (hours > 23 || minutes > 59 || seconds > 59) return Number.NaN;
  const ms = m[7] === undefined ? 0 : Number(`${m[7]}00`.slice(0, 3));
  let offset = 0;
  const zone = m[8];
  if (zone !== undefined && zone !== 'Z') {
    const sign = zone[0] === '-' ? -1 : 1;
    const digits = zone.slice(1).replace(':', '');
    const oh = Number(digits.slice(0, 2));
    const om = digits.length > 2 ? Number(digits.slice(2, 4)) : 0;
    if (oh > 23 || om > 59) return Number.NaN;
    offset = sign * (oh * 60 + om);
  }
  return (
    dayNumberFromCivil(year, month, day) * MS_PER_DAY +
    ((hours * 60 + minutes - offset) * 60 + seconds) * 1000 +
    ms
  );
}

/** Epoch milliseconds of an instant; a range error when it cannot be read. */
export function toEpochMs(instant: InstantInput): number {
  const ms =
    typeof instant === 'number' ? instant : instant instanceof Date ? instant.getTime() : parseInstantMs(instant);
  if (!Number.isFinite(ms)) throw new RangeError(`not an instant: ${String(instant)}`);
  return ms;
}

/** Epoch milliseconds, or null when the value is not a readable instant. */
export function tryEpochMs(instant: unknown): number | null {
  if (typeof instant !== 'string' && typeof instant !== 'number' && !(instant instanceof Date)) return null;
  const ms =
    typeof instant === 'number' ? instant : instant instanceof Date ? instant.getTime() : parseInstantMs(instant);
  return Number.isFinite(ms) ? ms : null;
}

/** ISO-8601 UTC text with milliseconds ("2025-03-01T08:00:00.000Z"). */
export function toInstant(instant: InstantInput): Instant {
  return new Date(Math.round(toEpochMs(instant))).toISOString();
}

/** The wall clock of an instant in a zone. */
export interface WallClock {
  date: LocalDate;
  hours: number;
  minutes: number;
  seconds: number;
  ms: number;
}

export function wallClockOf(instant: InstantInput, zone: ZoneFn = zoneOffsetMinutes): WallClock {
  const at = toEpochMs(instant);
  const shifted = Math.round(at + zone(at) * 60_000);
  const day = Math.floor(shifted / MS_PER_DAY);
  let rest = shifted - day * MS_PER_DAY;
  const hours = Math.floor(rest / 3_600_000);
  rest -= hours * 3_600_000;
  const minutes = Math.floor(rest / 60_000);
  rest -= minutes * 60_000;
  const seconds = Math.floor(rest / 1000);
  return { date: localDateFromDayNumber(day), hours, minutes, seconds, ms: rest - seconds * 1000 };
}

/** The wall-clock date of an instant in the zone. */
export function localDateOf(instant: InstantInput, zone: ZoneFn = zoneOffsetMinutes): LocalDate {
  return wallClockOf(instant, zone).date;
}

/** The wall-clock "HH:MM" of an instant in the zone. */
export function localTimeOf(instant: InstantInput, zone: ZoneFn = zoneOffsetMinutes): LocalTime {
  const w = wallClockOf(instant, zone);
  return formatLocalTime(w.hours, w.minutes);
}

/**
 * Epoch milliseconds at which the zone's wall clock shows the date and time.
 * Two passes: w = the wall time read as UTC; t1 = w − offset(w); result = w − offset(t1).
 * In a gap (spring forward) this lands on the earlier offset's reading; in an
 * overlap it picks the first of the two instants in usual zones.
 */
export function instantMsAt(date: LocalDate, time: LocalTime, zone: ZoneFn = zoneOffsetMinutes): number {
  const [h, m] = parseLocalTime(time);
  const w = dayNumberOf(date) * MS_PER_DAY + (h * 60 + m) * 60_000;
  const t1 = w - zone(w) * 60_000;
  return Math.round(w - zone(t1) * 60_000);
}

/** The instant (ISO text) at which the zone's wall clock shows the date and time. */
export function instantAt(date: LocalDate, time: LocalTime, zone: ZoneFn = zoneOffsetMinutes): Instant {
  return new Date(instantMsAt(date, time, zone)).toISOString();
}

/**
 * Epoch milliseconds at which a due date falls due: at its time, else at the
 * all-day time, else one millisecond before the next day's midnight.
 */
export function dueInstantMs(
  date: LocalDate,
  time: LocalTime | null | undefined,
  zone: ZoneFn = zoneOffsetMinutes,
  allDayTime?: LocalTime | null,
): number {
  if (time) return instantMsAt(date, time, zone);
  if (allDayTime) return instantMsAt(date, allDayTime, zone);
  return instantMsAt(addDays(date, 1), '00:00', zone) - 1;
}

/** `dueInstantMs` as ISO text. Parameter order follows the spec: (date, time, zone, allDayTime). */
export function dueInstant(
  date: LocalDate,
  time: LocalTime | null | undefined,
  zone: ZoneFn = zoneOffsetMinutes,
  allDayTime?: LocalTime | null,
): Instant {
  return new Date(dueInstantMs(date, time, zone, allDayTime)).toISOString();
}

/**
 * A zone function for a named IANA time zone, through Intl (east positive).
 * Offsets are whole seconds at most; historical local mean time keeps its seconds.
 */
export function namedZone(timeZone: string): ZoneFn {
  const format = new Intl.DateTimeFormat('en-US', {
    timeZone,
    hourCycle: 'h23',
    era: 'short',
    year: 'numeric',
    month: 'numeric',
    day: 'numeric',
    hour: 'numeric',
    minute: 'numeric',
    second: 'numeric',
  });
  return (epochMs) => {
    const whole = Math.floor(epochMs / 1000) * 1000;
    const parts: Record<string, string> = {};
    for (const p of format.formatToParts(whole)) parts[p.type] = p.value;
    const yearOfEra = Number(parts.year);
    const year = parts.era === 'BC' || parts.era === 'B' ? 1 - yearOfEra : yearOfEra;
    const wall =
      dayNumberFromCivil(year, Number(parts.month), Number(parts.day)) * MS_PER_DAY +
      ((Number(parts.hour) * 60 + Number(parts.minute)) * 60 + Number(parts.second)) * 1000;
    return (wall - whole) / 60_000;
  };
}
