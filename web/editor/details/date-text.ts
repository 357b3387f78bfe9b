// Dates and times of the details card in the window's formats.
import type { I18n } from '../../i18n/i18n';

/** A wall-clock "HH:MM" in the language's time format. */
export function timeText(i18n: Pick<I18n, 'fmt'>, time: string): string {
  const [h, m] = time.split(':').map(Number) as [number, number];
  return i18n.fmt.time(new Date(2000, 0, 1, h, m));
}

export const dueText = (i18n: Pick<I18n, 'fmt'>, date: string, time: string | null): string =>
  time ? `${i18n.fmt.date(date, 'medium')} · ${timeText(i18n, time)}` : i18n.fmt.date(date, 'medium');
