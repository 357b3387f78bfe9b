// Small per-device values in the web view's localStorage: one key scheme,
// JSON values checked on every read, and session copies when storage fails.
import type { ZodType, ZodTypeDef } from 'zod';
import { createStorageBacking } from './device-storage-backing';
import { readDeviceValue, writeDeviceValue } from './device-storage-values';
import { STORAGE_KEY, type WebStorage, type WriteResult } from './device-storage-keys';
export { STORAGE_KEY, type WebStorage, type WriteFailure, type WriteResult } from './device-storage-keys';

export type DeviceStorage = {
  read<T>(key: string, schema: ZodType<T, ZodTypeDef, unknown>, fallback: T): T;
  write(key: string, value: unknown): WriteResult;
  remove(key: string): void;
  keys(prefix: string): string[];
  readonly persistent: boolean;
};

export function createDeviceStorage(
  getStorage: () => WebStorage | null | undefined,
  log: (message: string) => void = (m) => console.error(m),
): DeviceStorage {
  const b = createStorageBacking(getStorage, log);
  return {
    read: (key, schema, fallback) => readDeviceValue(b, key, schema, fallback),
    write: (key, value) => writeDeviceValue(b, key, value),
    remove(key) {
      b.session.delete(key);
      if (!STORAGE_KEY.test(key)) return;
      try {
        b.backing()?.removeItem(key);
      } catch {
        b.say(`remove failed for ${key}`);
      }
    },
    keys(prefix) {
      const found = new Set<string>([...b.session.keys()].filter((k) => k.startsWith(prefix)));
      try {
        const target = b.backing();
        for (let i = 0; target && i < target.length; i++) {
          const key = target.key(i);
          if (key !== null && key.startsWith(prefix) && STORAGE_KEY.test(key)) found.add(key);
        }
      } catch {
        b.say('listing keys failed');
      }
      return [...found].sort();
    },
    get persistent() {
      b.backing();
      return !b.unavailable();
    },
  };
}
