// Small per-device values in the web view's localStorage: one key scheme,
// JSON values checked on every read, and session copies when storage fails.
import type { ZodType, ZodTypeDef } from 'zod';

export const STORAGE_KEY = /^nivora\.[A-Za-z][A-Za-z0-9_]*\.\S+$/;

export type WriteFailure = 'invalid-key' | 'unserializable' | 'unavailable' | 'quota';
export type WriteResult = { readonly ok: true } | { readonly ok: false; readonly reason: WriteFailure };

export type DeviceStorage = {
  read<T>(key: string, schema: ZodType<T, ZodTypeDef, unknown>, fallback: T): T;
  write(key: string, value: unknown): WriteResult;
  remove(key: string): void;
  keys(prefix: string): string[];
  readonly persistent: boolean;
};

/** The part of the Web Storage interface used here. */
export type WebStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem' | 'key' | 'length'>;

function isQuotaError(error: unknown): boolean {
  const name = error instanceof Error || (typeof error === 'object' && error !== null && 'name' in error)
    ? String((error as { name: unknown }).name)
    : '';
  return name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' || /quota/i.test(name);
}

export function createDeviceStorage(
  getStorage: () => WebStorage | null | undefined,
  log: (message: string) => void = (m) => console.error(m),
): DeviceStorage {
  const session = new Map<string, string>();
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

  function validKey(key: string): boolean {
    if (STORAGE_KEY.test(key)) return true;
    say(`refused key "${key}" (expected nivora.<store>.<key>)`);
    return false;
  }

  return {
    read(key, schema, fallback) {
      if (!validKey(key)) return fallback;
      let raw: string | null | undefined = session.get(key);
      if (raw === undefined) {
        try {
          raw = backing()?.getItem(key);
        } catch {
          say(`read failed for ${key}; default used`);
          return fallback;
        }
      }
      if (raw === null || raw === undefined) return fallback;
      let parsed: unknown;
      try {
        parsed = JSON.parse(raw);
      } catch {
        say(`unreadable value for ${key}; default used`);
        return fallback;
      }
      try {
        const checked = schema.safeParse(parsed);
        if (checked.success) return checked.data;
        say(`invalid value for ${key}; default used`);
      } catch {
        say(`schema failed for ${key}; default used`);
      }
      return fallback;
    },
    write(key, value) {
      if (!validKey(key)) return { ok: false, reason: 'invalid-key' };
      let text: string | undefined;
      try {
        text = JSON.stringify(value);
      } catch {
        text = undefined;
      }
      if (text === undefined) {
        say(`value for ${key} is not JSON; not written`);
        return { ok: false, reason: 'unserializable' };
      }
      const target = backing();
      if (!target) {
        session.set(key, text);
        return { ok: false, reason: 'unavailable' };
      }
      try {
        target.setItem(key, text);
        session.delete(key);
        return { ok: true };
      } catch (error) {
        // Keep the value readable for the rest of the session either way.
        session.set(key, text);
        if (isQuotaError(error)) {
          say(`quota exceeded writing ${key}; kept for this session only`);
          return { ok: false, reason: 'quota' };
        }
        markUnavailable();
        say(`write failed for ${key}; kept for this session only`);
        return { ok: false, reason: 'unavailable' };
      }
    },
    remove(key) {
      session.delete(key);
      if (!STORAGE_KEY.test(key)) return;
      try {
        backing()?.removeItem(key);
      } catch {
        say(`remove failed for ${key}`);
      }
    },
    keys(prefix) {
      const found = new Set<string>([...session.keys()].filter((k) => k.startsWith(prefix)));
      try {
        const target = backing();
        for (let i = 0; target && i < target.length; i++) {
          const key = target.key(i);
          if (key !== null && key.startsWith(prefix) && STORAGE_KEY.test(key)) found.add(key);
        }
      } catch {
        say('listing keys failed');
      }
      return [...found].sort();
    },
    get persistent() {
      backing();
      return !unavailable;
    },
  };
}
