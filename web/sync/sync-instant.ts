// Instants on the sync wire: every "updated_at" travels as UTC with
// milliseconds, so the last-writer rule compares texts that mean one thing.
import { isInstantText } from '../core/records/fields';
import { parseInstantMs } from '../core/calendar/zone';

const CANONICAL = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

/** The instant as "YYYY-MM-DDTHH:mm:ss.sssZ"; null for text that is not an ISO instant with a zone (or leaves years 0000–9999). */
export function normaliseSyncInstant(text: string): string | null {
  if (!isInstantText(text)) return null;
  const utc = new Date(parseInstantMs(text)).toISOString();
  return CANONICAL.test(utc) ? utc : null;
}
