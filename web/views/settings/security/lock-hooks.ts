// The window's lock controller and its state, for the security views.
import { useMemo, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../../app/app';
import { cachedLockController } from '../../../lock/lock-for-platform';
import type { LockController } from '../../../lock/lock-controller';
import type { LockControllerState } from '../../../lock/lock-core';
import { pinActions, type PinActions } from '../../../lock/pin-actions';
import { pinWaitRemainingSec } from '../../../lock/pin-rules';

export function lockOf(app: AppContainer): LockController {
  return cachedLockController(app.platform);
}

export function useLockState(app: AppContainer): LockControllerState {
  const lock = lockOf(app);
  return useSyncExternalStore(lock.subscribe, lock.get);
}

export function usePinActions(app: AppContainer): PinActions {
  return useMemo(() => pinActions({ session: lockOf(app), storage: app.platform.storage, repos: app.repos, commands: app.commands }), [app]);
}

/** Whole seconds of the controller's running wait, 0 when none runs. */
export function waitSecondsLeft(app: AppContainer): number {
  return pinWaitRemainingSec(lockOf(app).get().lock, app.platform.clock.now());
}
