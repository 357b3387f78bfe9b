// Test helper: gives a window's session a PIN, so that locked lists count as locked.
import { webcrypto } from 'node:crypto';
import { expect } from 'vitest';
import type { AppContainer } from '../../../app/app';
import { cachedLockController } from '../../../lock/lock-for-platform';
import { createPinKit, type PinCrypto } from '../../../lock/pin-kit';

export async function setTestPin(app: AppContainer): Promise<void> {
  const lock = cachedLockController(app.platform);
  const kit = createPinKit(webcrypto as unknown as PinCrypto, 1000);
  if (kit === null) throw new Error('WebCrypto is missing');
  lock.attachPinKit(kit);
  expect(await lock.setPin('2468')).toBe('set');
  await app.readModel.load();
}
