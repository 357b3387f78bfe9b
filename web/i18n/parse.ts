// Parsers of numbers and durations as people type them, in either script.

export function digits(text: string): string {
  return text.replace(/[\u0660-\u0669\u06f0-\u06f9]/g, (c) => {
    const code = c.charCodeAt(0);
    return String(code >= 0x06f0 ? code - 0x06f0 : code - 0x0660);
  });
}

/** A plain decimal number, with grouping marks allowed; none for anything else. */
export function number(text: string): number | undefined {
  const plain = digits(text.trim())
    .replace(/[,\u066c\s\u00a0\u202f]/g, '')
    .replace(/\u066b/g, '.');
  if (!/^-?\d+(\.\d+)?$/.test(plain)) return undefined;
  return Number(plain);
}

const HOURS = '(?:hours|hour|hrs|hr|h|ساعتين|ساعات|ساعة|س)';
const MINUTES = '(?:minutes|minute|mins|min|m|دقيقتين|دقائق|دقيقة|د)';
// Longer unit words come first so that "hours" is not read as "h" + "ours".
const UNITS = new RegExp(`^(?:(\\d+(?:\\.\\d+)?)\\s*${HOURS})?\\s*(?:(\\d+)\\s*${MINUTES})?$`, 'u');

/**
 * A duration in seconds: "45" (minutes), "1:30", "1.5h 20m", "2 ساعة".
 * None for empty or unreadable text.
 */
export function duration(text: string): number | undefined {
  const s = digits(text).trim().toLowerCase();
  if (s === '') return undefined;
  if (/^\d+(\.\d+)?$/.test(s)) return Math.round(Number(s) * 60);
  const clock = /^(\d+):([0-5]\d)$/.exec(s);
  if (clock) return Number(clock[1]) * 3600 + Number(clock[2]) * 60;
  const units = UNITS.exec(s);
  if (!units || (units[1] === undefined && units[2] === undefined)) return undefined;
  const hours = units[1] === undefined ? 0 : Number(units[1]);
  const minutes = units[2] === undefined ? 0 : Number(units[2]);
  return Math.round(hours * 3600 + minutes * 60);
}
