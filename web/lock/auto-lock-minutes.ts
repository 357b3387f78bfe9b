// The `autoLock` preference as the lock reads it.
import { z } from 'zod';
import { K } from '../core/k';
import type { DeviceStorage } from '../store/device-storage';
import { prefStorageKey } from '../store/preference-rules';

/** The `autoLock` preference: one of the offered values, else the default. */
export function readAutoLockMinutes(storage: DeviceStorage): number | null {
  const missing = Symbol('missing');
  const stored = storage.read<unknown>(prefStorageKey('autoLock'), z.unknown(), missing);
  return (K.autoLockOptions as readonly unknown[]).includes(stored) ? (stored as number | null) : K.autoLockDefaultMin;
}
