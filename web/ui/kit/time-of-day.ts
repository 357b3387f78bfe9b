// A stored wall-clock time ("09:00") in the language's own time format.
import type { Formatters } from '../../i18n/format';

/** `hhmm` on `date` (any day when the date is not known yet) as the language writes times. */
export const timeOfDay = (fmt: Pick<Formatters, 'time'>, hhmm: string, date = '2000-01-01'): string => fmt.time(new Date(`${date}T${hhmm}`));
