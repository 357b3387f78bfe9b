// Date words of quick add, English and Arabic (Arabic written in matching form).
import { addDays, daysInMonth, formatLocalDate, isLocalDate, parseLocalDateStrict, weekdayOf, type LocalDate, type LocalTime } from './calendar/local-date';
import { digitsOf, freeMatch, type QuickToken } from './quick-add-tokens';

export type DateHit = { readonly length: number; readonly date: LocalDate; readonly time?: LocalTime };
type Rule = (tokens: readonly QuickToken[], i: number, today: LocalDate) => DateHit | null;

function isOneOf(tokens: readonly QuickToken[], i: number, words: readonly string[]): boolean {
  const m = freeMatch(tokens, i);
  return m !== null && words.includes(m);
}

/** A run of fixed words, each position one of its alternatives. */
function words(days: number, ...run: readonly (readonly string[])[]): Rule {
  return (tokens, i, today) =>
    run.every((alternatives, k) => isOneOf(tokens, i + k, alternatives)) ? { length: run.length, date: addDays(today, days) } : null;
}

function anyOf(...rules: readonly Rule[]): Rule {
  return (tokens, i, today) => {
    for (const rule of rules) {
      const hit = rule(tokens, i, today);
      if (hit !== null) return hit;
    }
    return null;
  };
}

/** N is a token of digits between 1 and 999. */
function countAt(tokens: readonly QuickToken[], i: number): number | null {
  const n = digitsOf(tokens, i, 3);
  return n !== null && n >= 1 ? n : null;
}

function counted(lead: readonly string[], units: readonly string[], daysPer: number): Rule {
  return (tokens, i, today) => {
    if (!isOneOf(tokens, i, lead)) return null;
    const n = countAt(tokens, i + 1);
    if (n === null || !isOneOf(tokens, i + 2, units)) return null;
    return { length: 3, date: addDays(today, n * daysPer) };
  };
}

const AFTER = ['بعد'];
const TOMORROW_AR = ['غدا', 'بكره', 'بكرا'];

const ENGLISH_WEEKDAYS: Readonly<Record<string, number>> = {
  sunday: 0, sun: 0, monday: 1, mon: 1, tuesday: 2, tue: 2, tues: 2, wednesday: 3, wed: 3, weds: 3,
  thursday: 4, thu: 4, thur: 4, thurs: 4, friday: 5, fri: 5, saturday: 6, sat: 6,
};
const ARABIC_WEEKDAYS: Readonly<Record<string, number>> = {
  الاحد: 0, الاثنين: 1, الثلاثاء: 2, الاربعاء: 3, الخميس: 4, الجمعه: 5, السبت: 6,
};
const ARABIC_NEXT = ['القادم', 'المقبل', 'الجاي', 'القادمه', 'المقبله'];

function lookup(table: Readonly<Record<string, number>>, tokens: readonly QuickToken[], i: number): number | null {
  const m = freeMatch(tokens, i);
  return m !== null && Object.hasOwn(table, m) ? table[m] : null;
}

/** The next such weekday after today: a week ahead when today is that day. */
function nextWeekday(today: LocalDate, weekday: number): LocalDate {
  return addDays(today, (weekday - weekdayOf(today) + 7) % 7 || 7);
}

const englishWeekday: Rule = (tokens, i, today) => {
  const lead = isOneOf(tokens, i, ['next']) ? 1 : 0;
  const day = lookup(ENGLISH_WEEKDAYS, tokens, i + lead);
  if (day === null) return null;
  return { length: lead + 1, date: nextWeekday(today, day) };
};

const arabicWeekday: Rule = (tokens, i, today) => {
  const lead = isOneOf(tokens, i, ['يوم']) ? 1 : 0;
  const day = lookup(ARABIC_WEEKDAYS, tokens, i + lead);
  if (day === null) return null;
  const tail = isOneOf(tokens, i + lead + 1, ARABIC_NEXT) ? 1 : 0;
  return { length: lead + 1 + tail, date: nextWeekday(today, day) };
};

const ENGLISH_MONTHS: Readonly<Record<string, number>> = {
  jan: 1, january: 1, feb: 2, february: 2, mar: 3, march: 3, apr: 4, april: 4, may: 5, jun: 6, june: 6,
  jul: 7, july: 7, aug: 8, august: 8, sep: 9, sept: 9, september: 9, oct: 10, october: 10,
  nov: 11, november: 11, dec: 12, december: 12,
};
const ARABIC_MONTHS: Readonly<Record<string, number>> = {
  يناير: 1, فبراير: 2, مارس: 3, ابريل: 4, مايو: 5, يونيو: 6, يونيه: 6, يوليو: 7, يوليه: 7,
  اغسطس: 8, سبتمبر: 9, اكتوبر: 10, نوفمبر: 11, ديسمبر: 12,
};

/** This year, or next year when the day has passed; null when the day does not exist then. */
function upcomingDate(today: LocalDate, month: number, day: number): LocalDate | null {
  const [year, todayMonth, todayDay] = parseLocalDateStrict(today);
  const passed = month < todayMonth || (month === todayMonth && day < todayDay);
  const target = passed ? year + 1 : year;
  if (day < 1 || day > daysInMonth(target, month)) return null;
  return formatLocalDate(target, month, day);
}

function monthDay(table: Readonly<Record<string, number>>, dayFirst: boolean): Rule {
  return (tokens, i, today) => {
    const [monthAt, dayAt] = dayFirst ? [i + 1, i] : [i, i + 1];
    const month = lookup(table, tokens, monthAt);
    const day = digitsOf(tokens, dayAt, 2);
    if (month === null || day === null) return null;
    const date = upcomingDate(today, month, day);
    return date === null ? null : { length: 2, date };
  };
}

const isoDate: Rule = (tokens, i) => {
  const m = freeMatch(tokens, i);
  return m !== null && /^\d{4}-\d{2}-\d{2}$/.test(m) && isLocalDate(m) ? { length: 1, date: m } : null;
};

/** In order: the first rule that matches anywhere decides the due date. */
export const dateRules: readonly Rule[] = [
  words(0, ['today', 'اليوم']),
  (tokens, i, today) => (isOneOf(tokens, i, ['tonight', 'الليله']) ? { length: 1, date: today, time: '20:00' } : null),
  words(2, AFTER, ['غد', 'الغد', 'بكره', 'بكرا']),
  words(1, ['tomorrow', 'tmr', ...TOMORROW_AR]),
  anyOf(words(7, ['next'], ['week']), words(7, ['الاسبوع'], ['القادم', 'المقبل'])),
  anyOf(counted(['in'], ['day', 'days'], 1), counted(AFTER, ['يوم', 'ايام'], 1), words(1, AFTER, ['يوم']), words(2, AFTER, ['يومين'])),
  anyOf(
    counted(['in'], ['week', 'weeks'], 7),
    counted(AFTER, ['اسبوع', 'اسابيع'], 7),
    words(7, AFTER, ['اسبوع']),
    words(14, AFTER, ['اسبوعين']),
  ),
  anyOf(englishWeekday, arabicWeekday),
  anyOf(monthDay(ENGLISH_MONTHS, false), monthDay(ENGLISH_MONTHS, true)),
  anyOf(monthDay(ARABIC_MONTHS, true), monthDay(ARABIC_MONTHS, false)),
  isoDate,
];

/** The first match of a rule, scanning from the left, as [index, hit]. */
export function firstMatch(rule: Rule, tokens: readonly QuickToken[], today: LocalDate): [number, DateHit] | null {
  for (let i = 0; i < tokens.length; i += 1) {
    const hit = rule(tokens, i, today);
    if (hit !== null) return [i, hit];
  }
  return null;
}
