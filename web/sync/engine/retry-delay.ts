// How long the poll waits after n consecutive failed runs (this one included).
import { K } from '../../core/k';

export function syncRetryDelay(failures: number): number {
  const base = K.syncIntervalSec * 1000;
  if (failures <= 1) return base;
  return Math.min(K.syncBackoffMaxSec * 1000, base * 2 ** (failures - 1));
}
