// Time of day in a quick-add line: "at 5pm", "17:30", "5 م", "الساعه 5".
import { formatLocalTime, type LocalTime } from './calendar/local-date';
import { freeMatch, type QuickToken } from './quick-add-tokens';

export type TimeHit = { readonly length: number; readonly time: LocalTime };

const CLOCK = /^(\d{1,2})(?::(\d{2}))?$/;
const CLOCK_WITH_MERIDIEM = /^(\d{1,2})(?::(\d{2}))?(am|pm|a\.m\.|p\.m\.)$/;
const LATIN_MERIDIEM = ['am', 'pm', 'a.m.', 'p.m.'];
const ARABIC_MERIDIEM: Readonly<Record<string, boolean>> = { ص: false, صباحا: false, م: true, مساء: true };

type Clock = { readonly hours: number; readonly minutes: number; readonly hasMinutes: boolean };

function clockAt(tokens: readonly QuickToken[], i: number): Clock | null {
  const found = CLOCK.exec(freeMatch(tokens, i) ?? '');
  if (found === null) return null;
  return { hours: Number(found[1]), minutes: Number(found[2] ?? '0'), hasMinutes: found[2] !== undefined };
}

function twelveHour(clock: Clock, evening: boolean): LocalTime | null {
  if (clock.hours < 1 || clock.hours > 12 || clock.minutes > 59) return null;
  return formatLocalTime((clock.hours % 12) + (evening ? 12 : 0), clock.minutes);
}

function twentyFourHour(clock: Clock): LocalTime | null {
  if (clock.hours > 23 || clock.minutes > 59) return null;
  return formatLocalTime(clock.hours, clock.minutes);
}

function isEvening(meridiem: string): boolean {
  return meridiem.startsWith('p');
}

/** An English time form at i: "5pm", "5:30 p.m." or a 24-hour "17:30". */
function latinForm(tokens: readonly QuickToken[], i: number): TimeHit | null {
  const joined = CLOCK_WITH_MERIDIEM.exec(freeMatch(tokens, i) ?? '');
  if (joined !== null) {
    const clock = { hours: Number(joined[1]), minutes: Number(joined[2] ?? '0'), hasMinutes: joined[2] !== undefined };
    const time = twelveHour(clock, isEvening(joined[3]));
    return time === null ? null : { length: 1, time };
  }
  const clock = clockAt(tokens, i);
  if (clock === null) return null;
  const meridiem = freeMatch(tokens, i + 1);
  if (meridiem !== null && LATIN_MERIDIEM.includes(meridiem)) {
    const time = twelveHour(clock, isEvening(meridiem));
    return time === null ? null : { length: 2, time };
  }
  if (!clock.hasMinutes) return null;
  const time = twentyFourHour(clock);
  return time === null ? null : { length: 1, time };
}

/** H or H:MM followed by an Arabic morning or evening word. */
function arabicForm(tokens: readonly QuickToken[], i: number): TimeHit | null {
  const clock = clockAt(tokens, i);
  const meridiem = freeMatch(tokens, i + 1);
  if (clock === null || meridiem === null || !Object.hasOwn(ARABIC_MERIDIEM, meridiem)) return null;
  const time = twelveHour(clock, ARABIC_MERIDIEM[meridiem]);
  return time === null ? null : { length: 2, time };
}

/** "الساعه" then an Arabic form, or H / H:MM read as a 24-hour time. */
function hourWordForm(tokens: readonly QuickToken[], i: number): TimeHit | null {
  if (freeMatch(tokens, i) !== 'الساعه') return null;
  const arabic = arabicForm(tokens, i + 1);
  if (arabic !== null) return { length: arabic.length + 1, time: arabic.time };
  const clock = clockAt(tokens, i + 1);
  const time = clock === null ? null : twentyFourHour(clock);
  return time === null ? null : { length: 2, time };
}

/** The time forms that may start at token i. */
export function timeAt(tokens: readonly QuickToken[], i: number): TimeHit | null {
  if (freeMatch(tokens, i) === 'at') {
    const after = latinForm(tokens, i + 1);
    if (after !== null) return { length: after.length + 1, time: after.time };
  }
  return latinForm(tokens, i) ?? arabicForm(tokens, i) ?? hourWordForm(tokens, i);
}
