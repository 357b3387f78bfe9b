// Two windows' controllers on one in-memory bus and one device storage, on a
// fake clock: how they agree, the automatic lock, and flushing before a lock.
import { webcrypto } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createBus } from '../app/bridge/bus';
import { memoryChannels } from '../app/bridge/memory-bus-channels';
import { createDeviceStorage } from '../store/device-storage';
import { prefStorageKey } from '../store/preference-rules';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import { createLockController } from './lock-controller';
import { createPinKit, type PinCrypto, type PinKit } from './pin-kit';
import { pinRecordToStored } from './pin-rules';
import { PIN_RECORD_KEY, readPinRecord } from './pin-store';

function nodeKit(): PinKit {
  const kit = createPinKit(webcrypto as unknown as PinCrypto, 1000);
  if (kit === null) throw new Error('WebCrypto is missing');
  return kit;
}

type Rig = ReturnType<typeof rig>;
function rig() {
  const channel = memoryChannels();
  const storage = createDeviceStorage(() => backing, () => {});
  const backing = memoryWebStorage();
  const clock = { now: () => new Date(), setTimeout: (cb: () => void, ms?: number) => setTimeout(cb, ms), clearTimeout: (id: never) => clearTimeout(id) };
  const reports: string[] = [];
  const hidden = new Map<string, () => void>();
  const open = (label: string) => {
    const controller = createLockController({
      storage,
      bus: createBus({ origin: label, channel: channel(), log: () => {} }) as never,
      clock,
      onHidden: (l) => { hidden.set(label, l); return () => hidden.delete(label); },
      report: (m) => reports.push(m),
    });
    controller.attachPinKit(nodeKit());
    return controller;
  };
  const peer = () => createBus({ origin: 'peer', channel: channel(), log: () => {} });
  return { storage, backing, open, reports, peer, hide: (label: string) => hidden.get(label)?.(), setAutoLock: (v: number | null) => storage.write(prefStorageKey('autoLock'), v) };
}

const settle = async () => {
  for (let i = 0; i < 5; i += 1) await vi.advanceTimersByTimeAsync(0);
};

async function unlockedPair(r: Rig) {
  const main = r.open('main');
  expect(await main.setPin('1234')).toBe('set');
  const second = r.open('sticky-1');
  await settle();
  return { main, second };
}

async function proofFor(controller: ReturnType<Rig['open']>, pin: string) {
  const out = await controller.verifyPin(pin);
  if (out.outcome !== 'correct') throw new Error(out.outcome);
  return out.proof;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  vi.setSystemTime(new Date('2026-06-01T09:00:00.000Z'));
});
afterEach(() => vi.useRealTimers());

describe('lock controller across windows', () => {
  it('a new window follows an unlocked one by hello; locks and unlocks follow both ways', async () => {
    const r = rig();
    const { main, second } = await unlockedPair(r);
    expect([main.get().unlocked, second.get().unlocked]).toEqual([true, true]);

    await second.lockNow();
    await settle();
    expect([main.get().unlocked, second.get().unlocked]).toEqual([false, false]);

    main.unlock(await proofFor(main, '١٢٣٤'));
    await settle();
    expect(second.get().unlocked).toBe(true);
    expect(() => main.unlock(null)).toThrow('PinProof required');

    // A program start with a PIN begins locked and a hello from a locked window gets no answer.
    await main.lockNow();
    await settle();
    const third = r.open('compact');
    await settle();
    expect(third.get()).toMatchObject({ hasPin: true, unlocked: false });
  });

  it('"forgot" clears the PIN in every window; a PIN left readable keeps the lock', async () => {
    const r = rig();
    const { main, second } = await unlockedPair(r);
    expect(main.forgotPin().map((e) => e.kind)).toEqual(['deletePinRecord', 'clearAllLocks']);
    await settle();
    expect(second.get()).toMatchObject({ hasPin: false, unlocked: false });
    expect(readPinRecord(r.storage, () => {})).toBeNull();

    expect(await main.setPin('5678')).toBe('set');
    const stuck = pinRecordToStored(readPinRecord(r.storage, () => {}) ?? (() => { throw new Error('no record'); })());
    r.backing.removeItem = () => {};
    expect(main.clearPinDurably(true)).toBe(false);
    expect(main.get().hasPin).toBe(true);
    expect(r.backing.getItem(PIN_RECORD_KEY)).toBe(JSON.stringify(stuck));
  });
});

describe('automatic lock', () => {
  it('locks 15 minutes after the unlock, later when the setting grows, never with null', async () => {
    const r = rig();
    const main = r.open('main');
    await main.setPin('1234');
    expect(main.get().until).toBe('2026-06-01T09:15:00.000Z');
    await vi.advanceTimersByTimeAsync(10 * 60000);
    r.setAutoLock(30);
    await vi.advanceTimersByTimeAsync(5 * 60000);
    expect(main.get().unlocked).toBe(true);
    await vi.advanceTimersByTimeAsync(15 * 60000);
    expect(main.get().unlocked).toBe(false);

    r.setAutoLock(null);
    main.unlock(await proofFor(main, '1234'));
    expect(main.get().until).toBeNull();
    await vi.advanceTimersByTimeAsync(24 * 3600000);
    expect(main.get().unlocked).toBe(true);
  });

  it('reports activity to the other windows at most once in 30 s, the latest value last', async () => {
    const r = rig();
    const main = r.open('main');
    const heard: [string, number][] = [];
    const t0 = Date.now();
    r.peer().on('session:changed', (p: Record<string, unknown>) => void (p.kind === 'activity' && heard.push([p.at as string, Date.now() - t0])));
    const at = (sec: number) => new Date(t0 + sec * 1000).toISOString();
    for (const sec of [0, 10, 20]) {
      await vi.advanceTimersByTimeAsync(sec * 1000 - (Date.now() - t0));
      main.activity();
    }
    await vi.advanceTimersByTimeAsync(61_000 - (Date.now() - t0));
    main.activity();
    await settle();
    expect(heard).toEqual([[at(0), 0], [at(20), 30_000], [at(61), 61_000]]);
  });

  it('with "Immediately" one hidden window locks them all', async () => {
    const r = rig();
    r.setAutoLock(0);
    const { main, second } = await unlockedPair(r);
    expect(main.get().until).toBeNull();
    r.hide('sticky-1');
    await settle();
    expect([main.get().unlocked, second.get().unlocked]).toEqual([false, false]);
  });

  it('waits for a hung flusher 1500 ms and no more, then locks', async () => {
    const r = rig();
    const { main } = await unlockedPair(r);
    main.beforeLock(() => new Promise(() => {}));
    let done = false;
    void main.lockNow().then(() => { done = true; });
    await vi.advanceTimersByTimeAsync(1499);
    expect([done, main.get().unlocked]).toEqual([false, true]);
    await vi.advanceTimersByTimeAsync(1);
    expect([done, main.get().unlocked]).toEqual([true, false]);
    expect(r.reports).toContain('[security] a beforeLock flush timed out; locking anyway');
  });
});

describe('wrong PINs through the controller', () => {
  it('waits after five, returns to locked by itself, and ignores invalid bus payloads', async () => {
    const r = rig();
    const { main, second } = await unlockedPair(r);
    await main.lockNow();
    await settle();
    for (let i = 0; i < 5; i += 1) await main.verifyPin('0000');
    expect(main.get().lock).toMatchObject({ state: 'locked-waiting', failedCount: 5 });
    expect(second.get().lock.state).toBe('locked');
    await vi.advanceTimersByTimeAsync(30_000);
    expect(main.get().lock.state).toBe('locked');
    expect((await main.verifyPin('1234')).outcome).toBe('correct');

    r.peer().emit('session:changed', { kind: 'state', unlocked: 'yes' });
    await settle();
    expect(main.get().unlocked).toBe(false);
    expect(r.reports).toContain('[security] ignored an invalid session:changed payload');
  });
});

