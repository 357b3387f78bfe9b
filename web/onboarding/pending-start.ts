// The start a relaunch into a synced source still owes: written just before
// the relaunch, finished and removed by that source's next main window.
import { z } from 'zod';
import type { DeviceStorage } from '../store/device-storage';

export const PENDING_START_KEY = 'nivora.onb.pendingStart';

const pendingStartSchema = z.object({ source: z.string().min(1), start: z.enum(['empty', 'sample']) });
export type PendingStart = z.infer<typeof pendingStartSchema>;

export function pendingStartOf(storage: DeviceStorage) {
  return {
    /** Whether the record reached storage. */
    write: (record: PendingStart): boolean => storage.write(PENDING_START_KEY, record).ok,
    /** The record for `source`; one naming another source is removed, and anything else reads as none. */
    read(source: string): PendingStart | null {
      const record = storage.read<PendingStart | null>(PENDING_START_KEY, pendingStartSchema, null);
      if (record === null || record.source === source) return record;
      storage.remove(PENDING_START_KEY);
      return null;
    },
    clear: (): void => storage.remove(PENDING_START_KEY),
  };
}
