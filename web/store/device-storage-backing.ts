// The device storage's private record: the session copies, the one lazy look
// at the web view's storage, and the single report when it is unavailable.
import { STORAGE_KEY, type WebStorage } from './device-storage-keys';

export interface StorageBacking {
  readonly session: Map<string, string>;
  readonly say: (message: string) => void;
  /** The web view's storage, or null once it has failed or was never there. */
  backing(): WebStorage | null;
  markUnavailable(): void;
  readonly unavailable: () => boolean;
}

export function createStorageBacking(
  getStorage: () => WebStorage | null | undefined,
  log: (message: string) => void,
): StorageBacking {
  let storage: WebStorage | null | undefined;
  let looked = false;
  let unavailable = false;
  let reported = false;
  const say = (message: string) => log(`[storage] ${message}`);

  function markUnavailable(): void {
    unavailable = true;
    if (!reported) {
      reported = true;
      say('device storage unavailable; values are kept for this session only');
    }
  }

  function backing(): WebStorage | null {
    if (!looked) {
      looked = true;
      try {
        storage = getStorage();
      } catch {
        storage = null;
      }
      if (!storage) markUnavailable();
    }
    return unavailable ? null : (storage ?? null);
  }

  return { session: new Map(), say, backing, markUnavailable, unavailable: () => unavailable };
}

export function validStorageKey(b: StorageBacking, key: string): boolean {
  if (STORAGE_KEY.test(key)) return true;
  b.say(`refused key "${key}" (expected nivora.<store>.<key>)`);
  return false;
}
