// Durations typed for estimates: "90", "1:30", "1.5h", "1h 30m", "ساعتين".
import { matchingForm } from './quick-add-tokens';

const MAX_SECONDS = 999 * 3600;
const HOUR_UNITS = 'h|hrs|hr|hours|hour|ساعتين|ساعات|ساعة|س';
const MINUTE_UNITS = 'minutes|minute|mins|min|m|دقيقتين|دقائق|دقيقة|د';
const UNITS = new RegExp(`^(?:(\\d+(?:\\.\\d+)?)?\\s*(${HOUR_UNITS}))?\\s*(?:(\\d+)?\\s*(${MINUTE_UNITS}))?$`);
const DUALS = ['ساعتين', 'دقيقتين'];

/** Digits folded to ASCII and lower case, Arabic letters as typed. */
function foldDigits(text: string): string {
  let out = '';
  for (const ch of text) out += /\p{Nd}/u.test(ch) ? matchingForm(ch) : ch.toLowerCase();
  return out;
}

/** A unit without a number counts one, or two for the Arabic dual forms. */
function amount(number: string | undefined, unit: string): number {
  if (number !== undefined) return Number(number);
  return DUALS.includes(unit) ? 2 : 1;
}

/** Whole seconds, or null for text that is not a duration or is over 999 hours. */
export function parseDuration(text: string): number | null {
  const folded = foldDigits(text).trim();
  if (folded === '') return null;
  let seconds: number;
  const clock = /^(\d+):([0-5]\d)$/.exec(folded);
  if (/^\d+(?:\.\d+)?$/.test(folded)) {
    seconds = Number(folded) * 60;
  } else if (clock !== null) {
    seconds = Number(clock[1]) * 3600 + Number(clock[2]) * 60;
  } else {
    const units = UNITS.exec(folded);
    if (units === null || (units[2] === undefined && units[4] === undefined)) return null;
    const hours = units[2] === undefined ? 0 : amount(units[1], units[2]);
    const minutes = units[4] === undefined ? 0 : amount(units[3], units[4]);
    seconds = hours * 3600 + minutes * 60;
  }
  const rounded = Math.round(seconds);
  return rounded > MAX_SECONDS ? null : rounded;
}
