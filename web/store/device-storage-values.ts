// Reading and writing one device value: JSON checked against its schema on
// the way in, and a session copy kept whenever the real write fails.
import type { ZodType, ZodTypeDef } from 'zod';
import { validStorageKey, type StorageBacking } from './device-storage-backing';
import type { WriteResult } from './device-storage-keys';

function isQuotaError(error: unknown): boolean {
  const name = error instanceof Error || (typeof error === 'object' && error !== null && 'name' in error)
    ? String((error as { name: unknown }).name)
    : '';
  return name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' || /quota/i.test(name);
}

function rawValue(b: StorageBacking, key: string): { raw: string | null | undefined } | null {
  const held = b.session.get(key);
  if (held !== undefined) return { raw: held };
  try {
    return { raw: b.backing()?.getItem(key) };
  } catch {
    b.say(`read failed for ${key}; default used`);
    return null;
  }
}

export function readDeviceValue<T>(b: StorageBacking, key: string, schema: ZodType<T, ZodTypeDef, unknown>, fallback: T): T {
  if (!validStorageKey(b, key)) return fallback;
  const raw = rawValue(b, key)?.raw;
  if (raw === null || raw === undefined) return fallback;
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    b.say(`unreadable value for ${key}; default used`);
    return fallback;
  }
  try {
    const checked = schema.safeParse(parsed);
    if (checked.success) return checked.data;
    b.say(`invalid value for ${key}; default used`);
  } catch {
    b.say(`schema failed for ${key}; default used`);
  }
  return fallback;
}

function jsonText(value: unknown): string | undefined {
  try {
    return JSON.stringify(value);
  } catch {
    return undefined;
  }
}

export function writeDeviceValue(b: StorageBacking, key: string, value: unknown): WriteResult {
  if (!validStorageKey(b, key)) return { ok: false, reason: 'invalid-key' };
  const text = jsonText(value);
  if (text === undefined) {
    b.say(`value for ${key} is not JSON; not written`);
    return { ok: false, reason: 'unserializable' };
  }
  const target = b.backing();
  if (!target) {
    b.session.set(key, text);
    return { ok: false, reason: 'unavailable' };
  }
  try {
    target.setItem(key, text);
    b.session.delete(key);
    return { ok: true };
  } catch (error) {
    // Keep the value readable for the rest of the session either way.
    b.session.set(key, text);
    if (isQuotaError(error)) {
      b.say(`quota exceeded writing ${key}; kept for this session only`);
      return { ok: false, reason: 'quota' };
    }
    b.markUnavailable();
    b.say(`write failed for ${key}; kept for this session only`);
    return { ok: false, reason: 'unavailable' };
  }
}
