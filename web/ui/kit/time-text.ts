// Times as people type them ("7pm", "19:30", "٧ م") and the slots of a day.
import { digits } from '../../i18n/parse';

const TIME = /^(\d{1,2})(?:[:：](\d{2}))?\s*(am|pm|a\.m\.|p\.m\.|ص|م)?$/u;
const AFTERNOON = new Set(['pm', 'p.m.', 'م']);

const two = (n: number) => String(n).padStart(2, '0');

/** "HH:MM" for a typed time, or null for anything it cannot read. */
export function parseTimeText(text: string): string | null {
  const match = TIME.exec(digits(text).trim().toLowerCase());
  if (!match) return null;
  let hour = Number(match[1]);
  const minute = match[2] === undefined ? 0 : Number(match[2]);
  const suffix = match[3];
  if (minute >= 60) return null;
  if (suffix === undefined) {
    if (hour >= 24) return null;
  } else {
    if (hour < 1 || hour > 12) return null;
    hour = (hour % 12) + (AFTERNOON.has(suffix) ? 12 : 0);
  }
  return `${two(hour)}:${two(minute)}`;
}

/** Every "HH:MM" of a day from midnight, `stepMin` apart. */
export function timeSlots(stepMin: number): string[] {
  const step = Math.max(1, Math.floor(stepMin));
  const out: string[] = [];
  for (let m = 0; m < 24 * 60; m += step) out.push(`${two(Math.floor(m / 60))}:${two(m % 60)}`);
  return out;
}
