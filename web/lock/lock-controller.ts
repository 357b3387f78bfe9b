// The window's app-lock controller (`app.session`): the lock machine's
// snapshot, its timers, the PIN operations, and the bus messages by which
// every window of the program agrees on locked or unlocked. The core, the
// peers and the PIN operations live beside it; this composes them.
import type { Flusher } from './lock-flush';
import { armWait, createLockCore, dispatch, lockByCause, publish, stopWait, type LockControllerDeps, type LockControllerState } from './lock-core';
import { followAutoLock, followPeers } from './lock-peers';
import { changePin, clearPinDurably, forgotPin, removePin, setPin, verifyPin } from './lock-pin-ops';
import type { PinKit } from './pin-kit';
import { requirePinProof } from './pin-rules';

export function createLockController(deps: LockControllerDeps) {
  const core = createLockCore(deps);
  const { bus } = deps;
  const subscriptions = followPeers(core, () => controller.focusChanged(false));
  const store = {
    getState: (): LockControllerState => core.view,
    subscribe(listener: () => void): () => void {
      core.listeners.add(listener);
      return () => core.listeners.delete(listener);
    },
  };

  const controller = {
    get: (): LockControllerState => core.view,
    subscribe: store.subscribe,
    store: () => store,
    isUnlocked: (): boolean => core.view.unlocked,
    attachPinKit(next: PinKit): void {
      core.kit = next;
    },
    verifyPin: (text: string, options: { readonly syncThrottle?: boolean } = {}) => verifyPin(core, text, options),
    unlock(proof: unknown): void {
      requirePinProof(proof);
      dispatch(core, { type: 'unlock' }, true);
    },
    lockNow: (): Promise<void> => lockByCause(core, { type: 'lockNow' }),
    setPin: (text: string) => setPin(core, text),
    changePin: (proof: unknown, text: string) => changePin(core, proof, text),
    removePin: (proof: unknown) => removePin(core, proof),
    forgotPin: () => forgotPin(core),
    clearPinDurably: (proof: unknown) => clearPinDurably(core, proof),
    beforeLock(flusher: Flusher): () => void {
      core.flushers.add(flusher);
      return () => core.flushers.delete(flusher);
    },
    async flushPendingEdits(): Promise<void> {
      const results = await Promise.allSettled([...core.flushers].map((f) => f()));
      const failed = results.find((r): r is PromiseRejectedResult => r.status === 'rejected');
      if (failed) throw failed.reason instanceof Error ? failed.reason : new Error('a pending-edit flush failed');
    },
    activity(): void {
      const at = core.nowMs();
      core.timer.activity(at);
      core.reporter.input(at);
      if (core.snapshot.state === 'unlocked') publish(core);
    },
    /** The window's own setting changed; other windows hear of it over the bus. */
    autoLockChanged(): void {
      followAutoLock(core);
    },
    focusChanged(focused: boolean): void {
      core.timer.focusChanged(bus.origin, focused);
      bus.emit('session:changed', { kind: 'focus', focused });
    },
    dispose(): void {
      for (const off of subscriptions) off();
      core.timer.stop();
      core.reporter.dispose();
      stopWait(core);
      core.flushers.clear();
      core.listeners.clear();
    },
  };

  armWait(core);
  bus.emit('session:changed', { kind: 'hello' });
  return controller;
}

export type LockController = ReturnType<typeof createLockController>;
