// What a PIN is, how wrong PINs are throttled, the stored record's strict form
// and the proof a correct check hands out. Pure: instants come in as Dates.
import { z } from 'zod';
import { K } from '../core/k';
import { foldArabicDigits } from '../core/text-fold';
import { isUtcInstantText } from '../store/preference-rules';

export type PinCounters = { readonly failedCount: number; readonly waitUntil: string | null };
export type PinRecord = PinCounters & {
  readonly pinHash: string;
  readonly salt: string;
  readonly iterations: number;
};
export type PinCheck = { readonly ok: true; readonly pin: string } | { readonly ok: false; readonly error: 'format' | 'mismatch' };

/** Holding one is the permission to unlock, change or remove the PIN; it never leaves the window. */
export type PinProof = Readonly<Record<string, never>>;

export function checkPinFormat(text: string): PinCheck {
  const pin = foldArabicDigits(text);
  const valid = /^[0-9]*$/.test(pin) && pin.length >= K.pinMin && pin.length <= K.pinMax;
  return valid ? { ok: true, pin } : { ok: false, error: 'format' };
}

export function checkPinConfirm(text: string, confirmation: string): PinCheck {
  const checked = checkPinFormat(text);
  if (checked.ok && foldArabicDigits(confirmation) !== checked.pin) return { ok: false, error: 'mismatch' };
  return checked;
}

/** The wait after the n-th consecutive wrong PIN, in seconds. */
export function pinWaitSeconds(failures: number): number {
  if (failures < K.pinAttemptsBeforeWait) return 0;
  const doublings = Math.min(failures - K.pinAttemptsBeforeWait, 16);
  return Math.min(K.pinWaitFirstSec * 2 ** doublings, K.pinWaitMaxSec);
}

export function countPinFailure<T extends PinCounters>(counters: T, now: Date): T {
  const failedCount = counters.failedCount + 1;
  const wait = pinWaitSeconds(failedCount);
  const waitUntil = wait === 0 ? null : new Date(now.getTime() + wait * 1000).toISOString();
  return { ...counters, failedCount, waitUntil };
}

export function clearPinCounters<T extends PinCounters>(counters: T): T {
  return { ...counters, failedCount: 0, waitUntil: null };
}

export const pinTriesLeft = (counters: PinCounters): number => Math.max(0, K.pinAttemptsBeforeWait - counters.failedCount);

export function isPinWaiting(counters: PinCounters, now: Date): boolean {
  return counters.waitUntil !== null && now.getTime() < Date.parse(counters.waitUntil);
}

export function pinWaitRemainingSec(counters: PinCounters, now: Date): number {
  if (!isPinWaiting(counters, now) || counters.waitUntil === null) return 0;
  return Math.ceil((Date.parse(counters.waitUntil) - now.getTime()) / 1000);
}

export const makePinProof = (): PinProof => Object.freeze({});

export function requirePinProof(value: unknown): asserts value is PinProof {
  if (typeof value !== 'object' || value === null) throw new TypeError('PinProof required');
}

const storedSchema = z.object({
  pin_hash: z.string().regex(/^[0-9a-f]{64}$/),
  salt: z.string().regex(/^[0-9a-f]{32}$/),
  iterations: z.number().int().positive(),
  failed_count: z.number().int().nonnegative(),
  wait_until: z.string().refine(isUtcInstantText).nullable(),
}).strict();

export type StoredPinRecord = z.infer<typeof storedSchema>;

export function pinRecordToStored(record: PinRecord): StoredPinRecord {
  return {
    pin_hash: record.pinHash, salt: record.salt, iterations: record.iterations,
    failed_count: record.failedCount, wait_until: record.waitUntil,
  };
}

export function pinRecordFromStored(value: unknown): PinRecord | null {
  const parsed = storedSchema.safeParse(value);
  if (!parsed.success) return null;
  const s = parsed.data;
  return { pinHash: s.pin_hash, salt: s.salt, iterations: s.iterations, failedCount: s.failed_count, waitUntil: s.wait_until };
}

export function bytesToHex(bytes: Uint8Array): string {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export function hexToBytes(hex: string): Uint8Array<ArrayBuffer> {
  if (hex.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(hex)) throw new TypeError('invalid hex');
  const out = new Uint8Array(hex.length / 2);
  for (let i = 0; i < out.length; i += 1) out[i] = parseInt(hex.slice(i * 2, i * 2 + 2), 16);
  return out;
}

/** Compares every position whatever the texts hold, so time says nothing of where they differ. */
export function constantTimeEqual(a: string, b: string): boolean {
  let diff = a.length ^ b.length;
  const length = Math.max(a.length, b.length);
  for (let i = 0; i < length; i += 1) diff |= (a.charCodeAt(i) || 0) ^ (b.charCodeAt(i) || 0);
  return diff === 0;
}
