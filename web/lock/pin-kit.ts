// Hashing and checking PINs with the web view's asynchronous cryptography
// (PBKDF2-HMAC-SHA-256), so a 600,000-iteration check never blocks the window.
import { K } from '../core/k';
import {
  bytesToHex, checkPinFormat, clearPinCounters, constantTimeEqual, countPinFailure, hexToBytes, isPinWaiting,
  makePinProof, pinRecordFromStored, pinRecordToStored, pinTriesLeft, pinWaitRemainingSec,
  type PinProof, type PinRecord,
} from './pin-rules';

export type PinCrypto = Pick<Crypto, 'subtle' | 'getRandomValues'>;

export type PinVerifyOutcome =
  | { readonly outcome: 'correct'; readonly proof: PinProof; readonly record: PinRecord }
  | { readonly outcome: 'wrong'; readonly record: PinRecord; readonly triesLeftBeforeWait: number }
  | { readonly outcome: 'waiting'; readonly record: PinRecord; readonly waitRemainingSec: number }
  | { readonly outcome: 'format'; readonly record: PinRecord }
  | { readonly outcome: 'unavailable' | 'no-pin' | 'not-saved' };

export type PinCreated = { readonly ok: true; readonly record: PinRecord } | { readonly ok: false; readonly error: 'format' };

export async function derivePinHash(crypto: PinCrypto, pin: string, salt: Uint8Array<ArrayBuffer>, iterations: number): Promise<string> {
  const material = await crypto.subtle.importKey('raw', new TextEncoder().encode(pin), 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations }, material, 256);
  return bytesToHex(new Uint8Array(bits));
}

export async function createPinRecord(crypto: PinCrypto, text: string, iterations: number = K.pinHashIterations): Promise<PinCreated> {
  const checked = checkPinFormat(text);
  if (!checked.ok) return { ok: false, error: 'format' };
  const salt = crypto.getRandomValues(new Uint8Array(16));
  const pinHash = await derivePinHash(crypto, checked.pin, salt, iterations);
  return { ok: true, record: { pinHash, salt: bytesToHex(salt), iterations, failedCount: 0, waitUntil: null } };
}

/** Checks against the record's own iteration count, so older records keep working. */
export async function verifyPin(crypto: PinCrypto, record: PinRecord, text: string, now: Date): Promise<PinVerifyOutcome> {
  if (isPinWaiting(record, now)) return { outcome: 'waiting', record, waitRemainingSec: pinWaitRemainingSec(record, now) };
  const checked = checkPinFormat(text);
  if (!checked.ok) return { outcome: 'format', record };
  const hash = await derivePinHash(crypto, checked.pin, hexToBytes(record.salt), record.iterations);
  if (constantTimeEqual(hash, record.pinHash)) return { outcome: 'correct', proof: makePinProof(), record: clearPinCounters(record) };
  const counted = countPinFailure(record, now);
  return { outcome: 'wrong', record: counted, triesLeftBeforeWait: pinTriesLeft(counted) };
}

export type PinKit = {
  readonly crypto: PinCrypto;
  readonly createPinRecord: (text: string) => Promise<PinCreated>;
  readonly verifyPin: (record: PinRecord, text: string, now: Date) => Promise<PinVerifyOutcome>;
  readonly pinRecordFromStored: typeof pinRecordFromStored;
  readonly pinRecordToStored: typeof pinRecordToStored;
};

/**
 * The kit over a cryptography object, or null when it lacks subtle or random
 * values. New records use `iterations` (tests pass a small count).
 */
export function createPinKit(crypto: Partial<PinCrypto> | undefined, iterations: number = K.pinHashIterations): PinKit | null {
  if (!crypto?.subtle || typeof crypto.getRandomValues !== 'function') return null;
  const c = crypto as PinCrypto;
  return {
    crypto: c,
    createPinRecord: (text) => createPinRecord(c, text, iterations),
    verifyPin: (record, text, now) => verifyPin(c, record, text, now),
    pinRecordFromStored,
    pinRecordToStored,
  };
}
