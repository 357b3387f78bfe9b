// The PIN flows on the real store: removing or forgetting the PIN clears every
// lock row with it, and a PIN that survives brings the locks back and locks.
import { webcrypto } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { appsOnStore } from '../app/testing/app-on-store';
import { createLockController } from './lock-controller';
import { pinActions } from './pin-actions';
import { createPinKit, type PinCrypto } from './pin-kit';
import { PIN_RECORD_KEY, readPinRecord } from './pin-store';

const windows = appsOnStore();

async function lockedStore() {
  const w = await windows.open([]);
  const { platform } = w.app;
  const session = createLockController({ storage: platform.storage, bus: platform.bus as never, clock: platform.clock, report: () => {} });
  const kit = createPinKit(webcrypto as unknown as PinCrypto, 1000);
  if (kit === null) throw new Error('WebCrypto is missing');
  session.attachPinKit(kit);
  windows.afterTest(() => session.dispose());
  await w.repos.locks.set('list', 'L1');
  await w.repos.locks.set('project', 'P1');
  const actions = pinActions({ session, storage: platform.storage, repos: w.repos, commands: w.app.commands });
  return { w, session, actions, storage: platform.storage };
}

describe('pinActions', () => {
  it('checks new PINs before storing them and sets one', async () => {
    const { actions, session } = await lockedStore();
    expect(await actions.set('12', '12')).toEqual({ outcome: 'format' });
    expect(await actions.set('1234', '4321')).toEqual({ outcome: 'mismatch' });
    expect(await actions.set('1234', '١٢٣٤')).toEqual({ outcome: 'set' });
    expect(session.get()).toMatchObject({ hasPin: true, unlocked: true });
    expect(await actions.change('0000', '5678', '5678')).toEqual({ outcome: 'wrong', triesLeftBeforeWait: 4 });
    expect(await actions.change('1234', '5678', '5678')).toEqual({ outcome: 'changed' });
    expect((await session.verifyPin('5678')).outcome).toBe('correct');
  });

  it('removing the PIN clears every lock; a PIN that survives keeps the locks and locks', async () => {
    const { w, actions, session, storage } = await lockedStore();
    await actions.set('1234', '1234');
    expect(await actions.remove('1234')).toEqual({ outcome: 'removed' });
    expect(await w.repos.locks.list()).toEqual([]);
    expect(readPinRecord(storage, () => {})).toBeNull();

    await actions.set('1234', '1234');
    await w.repos.locks.set('list', 'L1');
    // The record cannot be removed: the locks come back and the app locks.
    const remove = storage.remove.bind(storage);
    storage.remove = (key: string) => (key === PIN_RECORD_KEY ? undefined : remove(key));
    expect(await actions.forgot(true)).toEqual({ outcome: 'failed' });
    expect(await w.repos.locks.list()).toEqual([{ entityType: 'list', entityId: 'L1' }]);
    expect(session.get()).toMatchObject({ hasPin: true, unlocked: false });
    storage.remove = remove;
    expect(await actions.forgot(false)).toEqual({ outcome: 'failed' });
    expect(await actions.forgot(true)).toEqual({ outcome: 'reset' });
    expect(await w.repos.locks.list()).toEqual([]);
  });
});
