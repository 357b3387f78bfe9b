// The PIN operations of the lock controller: checking, setting, changing and
// clearing the PIN, each moving the lock machine as its outcome says.
import type { LockEffect } from './lock-machine';
import { adopt, dispatch, type LockCore, type StoreOutcome } from './lock-core';
import type { PinVerifyOutcome } from './pin-kit';
import { clearPinCounters, requirePinProof } from './pin-rules';
import { readPinRecord, removePinRecord, verifyPinWithThrottle, writePinRecord } from './pin-store';

async function storePin(core: LockCore, text: string): Promise<StoreOutcome> {
  if (core.kit === null) return 'unavailable';
  const created = await core.kit.createPinRecord(text);
  if (!created.ok) return 'format';
  if (!writePinRecord(core.deps.storage, created.record)) {
    core.report('[security] the PIN could not be saved on this device');
    return 'not-saved';
  }
  return 'set';
}

export async function verifyPin(core: LockCore, text: string, options: { readonly syncThrottle?: boolean } = {}): Promise<PinVerifyOutcome> {
  const { kit, deps: { storage, clock }, report, exclusive } = core;
  const outcome = await verifyPinWithThrottle({ kit, storage, now: () => clock.now(), report, exclusive }, text);
  if (outcome.outcome === 'wrong') dispatch(core, { type: 'wrongPin', now: clock.now() }, false);
  if (outcome.outcome === 'correct' && options.syncThrottle === true) {
    const cleared = clearPinCounters(core.snapshot);
    adopt(core, { ...cleared, state: cleared.state === 'locked-waiting' ? 'locked' : cleared.state }, false);
  }
  return outcome;
}

export async function setPin(core: LockCore, text: string): Promise<StoreOutcome> {
  if (core.snapshot.state !== 'no-pin') return 'unavailable';
  const outcome = await storePin(core, text);
  if (outcome === 'set') dispatch(core, { type: 'setPin' }, true);
  return outcome;
}

export function changePin(core: LockCore, proof: unknown, text: string): Promise<StoreOutcome> {
  requirePinProof(proof);
  return storePin(core, text);
}

export function removePin(core: LockCore, proof: unknown): void {
  requirePinProof(proof);
  dispatch(core, { type: 'removePin' }, true);
}

export const forgotPin = (core: LockCore): readonly LockEffect[] => dispatch(core, { type: 'forgotPin' }, true);

export function clearPinDurably(core: LockCore, proof: unknown): boolean {
  if (proof !== true) requirePinProof(proof);
  removePinRecord(core.deps.storage);
  if (readPinRecord(core.deps.storage, core.report) !== null) return false;
  adopt(core, { state: 'no-pin', failedCount: 0, waitUntil: null }, true);
  return true;
}
