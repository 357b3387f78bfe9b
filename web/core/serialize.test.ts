import { describe, expect, it } from 'vitest';
import { serializeByKey } from './serialize';

const tick = () => new Promise((r) => setTimeout(r, 0));

describe('serializeByKey', () => {
  it('runs work without a key at once', async () => {
    let ran = false;
    const p = serializeByKey(null, () => {
      ran = true;
      return 1;
    });
    expect(ran).toBe(true);
    await expect(p).resolves.toBe(1);
    await expect(serializeByKey(undefined, () => Promise.resolve(2))).resolves.toBe(2);
  });

  it('a synchronous throw without a key becomes a rejection', async () => {
    await expect(
      serializeByKey(null, () => {
        throw new Error('boom');
      }),
    ).rejects.toThrow('boom');
  });

  it('runs work under one key strictly in order, even after a failure', async () => {
    const key = {};
    const log: string[] = [];
    let releaseFirst!: () => void;
    const first = serializeByKey(key, async () => {
      log.push('1 start');
      await new Promise<void>((r) => (releaseFirst = r));
      log.push('1 end');
      throw new Error('first failed');
    });
    const second = serializeByKey(key, async () => {
      log.push('2 start');
      await tick();
      log.push('2 end');
      return 'two';
    });
    const third = serializeByKey(key, () => {
      log.push('3');
      return 'three';
    });
    await tick();
    expect(log).toEqual(['1 start']);
    releaseFirst();
    await expect(first).rejects.toThrow('first failed');
    await expect(second).resolves.toBe('two');
    await expect(third).resolves.toBe('three');
    expect(log).toEqual(['1 start', '1 end', '2 start', '2 end', '3']);
  });

  it('different keys do not wait for each other', async () => {
    const a = {};
    const b = {};
    let release!: () => void;
    const slow = serializeByKey(a, () => new Promise<void>((r) => (release = r)));
    const fast = serializeByKey(b, () => 'b');
    await expect(fast).resolves.toBe('b');
    release();
    await slow;
  });

  it('a synchronous throw under a key rejects and does not block the queue', async () => {
    const key = {};
    const bad = serializeByKey(key, () => {
      throw new Error('sync');
    });
    await expect(bad).rejects.toThrow('sync');
    await expect(serializeByKey(key, () => 5)).resolves.toBe(5);
  });
});
