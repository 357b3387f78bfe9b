// PIN rules, the stored record's strict form, and the throttled check with
// Node's WebCrypto on low-iteration records (the real PBKDF2, quickly).
import { webcrypto } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { createDeviceStorage } from '../store/device-storage';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import { createPinKit, derivePinHash, type PinCrypto } from './pin-kit';
import {
  checkPinConfirm, checkPinFormat, constantTimeEqual, countPinFailure, hexToBytes, pinRecordFromStored,
  pinRecordToStored, pinWaitRemainingSec, pinWaitSeconds, requirePinProof, type PinRecord,
} from './pin-rules';
import { PIN_RECORD_KEY, readPinRecord, verifyPinWithThrottle } from './pin-store';

const crypto = webcrypto as unknown as PinCrypto;
const made = createPinKit(crypto);
if (made === null) throw new Error('WebCrypto is missing');
const kit = made;
const SALT = '00112233445566778899aabbccddeeff';

async function recordFor(pin: string, iterations = 1000): Promise<PinRecord> {
  return { pinHash: await derivePinHash(crypto, pin, hexToBytes(SALT), iterations), salt: SALT, iterations, failedCount: 0, waitUntil: null };
}

function storeWith(record: unknown) {
  const web = memoryWebStorage();
  const storage = createDeviceStorage(() => web);
  if (record !== undefined) storage.write(PIN_RECORD_KEY, record);
  return { web, storage };
}

describe('PIN rules', () => {
  it('folds Arabic digits and checks length and content', () => {
    const rows: [string, string | null][] = [
      ['1234', '1234'], ['١٢٣٤', '1234'], ['۱۲۳۴', '1234'], ['12345678', '12345678'],
      ['123', null], ['123456789', null], ['12 34', null], ['12a4', null], [' 1234', null], ['', null],
    ];
    for (const [text, pin] of rows) {
      expect(checkPinFormat(text), text).toEqual(pin === null ? { ok: false, error: 'format' } : { ok: true, pin });
    }
    expect(checkPinConfirm('1234', '١٢٣٤')).toEqual({ ok: true, pin: '1234' });
    expect(checkPinConfirm('1234', '1235')).toEqual({ ok: false, error: 'mismatch' });
    expect(checkPinConfirm('12', '12')).toEqual({ ok: false, error: 'format' });
  });

  it('waits 0 s for failures 1 to 4, then 30, 60, 120, 240 and 300 s', () => {
    expect([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 40].map(pinWaitSeconds)).toEqual([0, 0, 0, 0, 30, 60, 120, 240, 300, 300, 300]);
    const now = new Date('2026-01-01T00:00:00.000Z');
    const fifth = countPinFailure({ failedCount: 4, waitUntil: null }, now);
    expect(fifth).toEqual({ failedCount: 5, waitUntil: '2026-01-01T00:00:30.000Z' });
    expect(pinWaitRemainingSec(fifth, new Date(now.getTime() + 100))).toBe(30);
    expect(pinWaitRemainingSec(fifth, new Date(now.getTime() + 30_000))).toBe(0);
  });

  it('reads only the exact stored form', async () => {
    const good = pinRecordToStored(await recordFor('1234'));
    expect(pinRecordFromStored(good)).toEqual(await recordFor('1234'));
    const bad: [string, unknown][] = [
      ['an extra key', { ...good, extra: 1 }],
      ['a short salt', { ...good, salt: 'abcd' }],
      ['an upper-case hash', { ...good, pin_hash: good.pin_hash.toUpperCase() }],
      ['a negative count', { ...good, failed_count: -1 }],
      ['zero iterations', { ...good, iterations: 0 }],
      ['a bad date', { ...good, wait_until: 'tomorrow' }],
      ['not an object', 'x'],
    ];
    for (const [name, value] of bad) expect(pinRecordFromStored(value), name).toBeNull();
    const reports: string[] = [];
    expect(readPinRecord(storeWith({ ...good, extra: 1 }).storage, (m) => reports.push(m))).toBeNull();
    expect(reports).toEqual(['[security] the stored PIN record is invalid; treated as no PIN']);
  });

  it('compares hashes without an early exit, and checks proofs and hex', () => {
    expect([constantTimeEqual('abc', 'abc'), constantTimeEqual('abc', 'abd'), constantTimeEqual('abc', 'abcd'), constantTimeEqual('', '')])
      .toEqual([true, false, false, true]);
    expect(() => requirePinProof(null)).toThrow('PinProof required');
    expect(() => requirePinProof(Object.freeze({}))).not.toThrow();
    expect(() => hexToBytes('abc')).toThrow('invalid hex');
    expect(() => hexToBytes('zz')).toThrow('invalid hex');
  });
});

describe('PIN check with the throttle', () => {
  const at = new Date('2026-03-01T10:00:00.000Z');
  const deps = (storage: ReturnType<typeof storeWith>['storage'], reports: string[] = []) =>
    ({ kit, storage, now: () => at, report: (m: string) => reports.push(m) });

  it('counts wrong PINs before hashing and resets on the right one', async () => {
    const { storage } = storeWith(pinRecordToStored(await recordFor('1234')));
    const tries: number[] = [];
    for (let i = 0; i < 4; i += 1) {
      const out = await verifyPinWithThrottle(deps(storage), '9999');
      if (out.outcome === 'wrong') tries.push(out.triesLeftBeforeWait);
    }
    expect(tries).toEqual([4, 3, 2, 1]);
    const fifth = await verifyPinWithThrottle(deps(storage), '9999');
    expect(fifth).toMatchObject({ outcome: 'wrong', triesLeftBeforeWait: 0, record: { failedCount: 5, waitUntil: '2026-03-01T10:00:30.000Z' } });
    // During the wait even the right PIN is not checked, and nothing is counted.
    expect(await verifyPinWithThrottle(deps(storage), '1234')).toMatchObject({ outcome: 'waiting', waitRemainingSec: 30 });
    expect(readPinRecord(storage, () => {})?.failedCount).toBe(5);
    const later = { ...deps(storage), now: () => new Date(at.getTime() + 30_000) };
    expect(await verifyPinWithThrottle(later, '١٢٣٤')).toMatchObject({ outcome: 'correct' });
    expect(readPinRecord(storage, () => {})).toMatchObject({ failedCount: 0, waitUntil: null });
  });

  it('answers without hashing when there is nothing to check or nowhere to count', async () => {
    expect(await verifyPinWithThrottle({ ...deps(storeWith(undefined).storage), kit: null }, '1234')).toEqual({ outcome: 'unavailable' });
    expect(await verifyPinWithThrottle(deps(storeWith(undefined).storage), '1234')).toEqual({ outcome: 'no-pin' });
    const stored = storeWith(pinRecordToStored(await recordFor('1234')));
    expect(await verifyPinWithThrottle(deps(stored.storage), '123')).toMatchObject({ outcome: 'format', record: { failedCount: 0 } });
    // Storage that refuses the count: the PIN is never tested, not even the right one.
    stored.web.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    const reports: string[] = [];
    expect(await verifyPinWithThrottle(deps(stored.storage, reports), '1234')).toEqual({ outcome: 'not-saved' });
    expect(reports).toContain('[security] the PIN throttle could not be saved on this device');
  });

  it('keeps the iterations of older records and uses the constant for new ones', async () => {
    const { storage } = storeWith(pinRecordToStored(await recordFor('5678', 1500)));
    expect(await verifyPinWithThrottle(deps(storage), '5678')).toMatchObject({ outcome: 'correct', record: { iterations: 1500 } });
    const created = await kit.createPinRecord('۵۶۷۸');
    expect(created.ok && created.record.iterations).toBe(600000);
    expect(created.ok && created.record.salt).toMatch(/^[0-9a-f]{32}$/);
  });
});
