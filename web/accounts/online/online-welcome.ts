// The note that tells the next start the person chose the online data, and
// whether this device held data worth merging. A note from another source,
// older than half an hour or from more than a minute ahead is no note.
import { z } from 'zod';
import type { DeviceStorage } from '../../store/device-storage';

export const ONLINE_WELCOME_KEY = 'nivora.pref.onlineWelcome';
export const WELCOME_VALID_MS = 1_800_000;
export const WELCOME_AHEAD_MS = 60_000;

const welcomeSchema = z.object({ sourceId: z.string().min(1), merge: z.boolean(), at: z.string() });
export type OnlineWelcome = z.infer<typeof welcomeSchema>;

type WelcomeStorage = Pick<DeviceStorage, 'read' | 'write' | 'remove'>;

export function writeOnlineWelcome(storage: WelcomeStorage, record: OnlineWelcome): boolean {
  return storage.write(ONLINE_WELCOME_KEY, record).ok;
}

export function readOnlineWelcome(storage: WelcomeStorage, sourceId: string, now: Date): OnlineWelcome | null {
  const record = storage.read(ONLINE_WELCOME_KEY, welcomeSchema.nullable(), null);
  if (record === null || record.sourceId !== sourceId) return null;
  const at = Date.parse(record.at);
  if (Number.isNaN(at)) return null;
  const age = now.getTime() - at;
  return age > WELCOME_VALID_MS || age < -WELCOME_AHEAD_MS ? null : record;
}

export function clearOnlineWelcome(storage: Pick<DeviceStorage, 'remove'>): void {
  storage.remove(ONLINE_WELCOME_KEY);
}
