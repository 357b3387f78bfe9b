// The PIN record in device storage and the throttled check: a failure is
// stored before the slow hash, so closing the window mid-check still counts.
import { z } from 'zod';
import type { DeviceStorage } from '../store/device-storage';
import { checkPinFormat, countPinFailure, isPinWaiting, pinRecordFromStored, pinRecordToStored, type PinRecord } from './pin-rules';
import type { PinKit, PinVerifyOutcome } from './pin-kit';

export const PIN_RECORD_KEY = 'nivora.pin.record';

type Report = (message: string) => void;

export function readPinRecord(storage: DeviceStorage, report: Report): PinRecord | null {
  const stored = storage.read(PIN_RECORD_KEY, z.unknown(), null);
  if (stored === null) return null;
  const record = pinRecordFromStored(stored);
  if (record === null) report('[security] the stored PIN record is invalid; treated as no PIN');
  return record;
}

export function writePinRecord(storage: DeviceStorage, record: PinRecord): boolean {
  return storage.write(PIN_RECORD_KEY, pinRecordToStored(record)).ok;
}

export function removePinRecord(storage: DeviceStorage): void {
  storage.remove(PIN_RECORD_KEY);
}

export function savePinThrottle(storage: DeviceStorage, record: PinRecord, report: Report): boolean {
  let saved = false;
  try {
    saved = writePinRecord(storage, record);
  } catch {
    saved = false;
  }
  if (!saved) report('[security] the PIN throttle could not be saved on this device');
  return saved;
}

export type PinCheckDeps = {
  readonly kit: PinKit | null;
  readonly storage: DeviceStorage;
  readonly now: () => Date;
  readonly report: Report;
  /** Runs the check alone across windows (a Web Lock), so parallel tries each count. */
  readonly exclusive?: <T>(work: () => Promise<T>) => Promise<T>;
};

/** One PIN check at a time across this origin's windows, where Web Locks exist. */
export function pinCheckLock(locks: LockManager | undefined): <T>(work: () => Promise<T>) => Promise<T> {
  if (!locks) return (work) => work();
  return <T>(work: () => Promise<T>) => locks.request('nivora.pin.check', { mode: 'exclusive' }, work) as Promise<T>;
}

export function verifyPinWithThrottle(deps: PinCheckDeps, text: string): Promise<PinVerifyOutcome> {
  const run = deps.exclusive ?? ((work) => work());
  return run(() => checkUnderLock(deps, text));
}

async function checkUnderLock({ kit, storage, now, report }: PinCheckDeps, text: string): Promise<PinVerifyOutcome> {
  if (kit === null) return { outcome: 'unavailable' };
  const record = readPinRecord(storage, report);
  if (record === null) return { outcome: 'no-pin' };
  const at = now();
  if (isPinWaiting(record, at) || !checkPinFormat(text).ok) return kit.verifyPin(record, text, at);
  if (!savePinThrottle(storage, countPinFailure(record, at), report)) return { outcome: 'not-saved' };
  const outcome = await kit.verifyPin(record, text, at);
  if (outcome.outcome === 'correct' && !savePinThrottle(storage, outcome.record, report)) {
    report('[security] the PIN counter could not be reset on this device');
  }
  return outcome;
}
