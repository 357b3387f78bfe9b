// One lock controller per window, cached by its platform object, so that the
// app object and the read model meet the same one. Boot attaches the PIN kit.
import { createLockController, type LockController } from './lock-controller';
import type { LockControllerDeps } from './lock-core';
import { createPinKit } from './pin-kit';

export type LockPlatform = {
  readonly storage: LockControllerDeps['storage'];
  readonly bus: unknown;
  readonly clock: LockControllerDeps['clock'];
};

const controllers = new WeakMap<object, LockController>();

function pageHidden(listener: () => void): () => void {
  const doc = globalThis.document;
  if (!doc) return () => {};
  const onChange = () => {
    if (doc.visibilityState === 'hidden') listener();
  };
  doc.addEventListener('visibilitychange', onChange);
  return () => doc.removeEventListener('visibilitychange', onChange);
}

export function cachedLockController(platform: LockPlatform): LockController {
  let controller = controllers.get(platform);
  if (controller === undefined) {
    controller = createLockController({
      storage: platform.storage,
      bus: platform.bus as LockControllerDeps['bus'],
      clock: platform.clock,
      onHidden: pageHidden,
      locks: globalThis.navigator?.locks,
    });
    controllers.set(platform, controller);
  }
  return controller;
}

/** The window's controller with the web view's PIN kit attached when it has the cryptography. */
export function lockControllerFor(platform: LockPlatform): LockController {
  const controller = cachedLockController(platform);
  const kit = createPinKit(globalThis.crypto);
  if (kit !== null) controller.attachPinKit(kit);
  return controller;
}
