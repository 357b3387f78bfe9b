import { beforeAll, describe, expect, it } from 'vitest';
import { BRIDGE_GLOBAL, type BridgeEntry } from './bridge-protocol';

// A stand-in for the host's script message handler: it answers like the
// host does, with a JSON envelope.
const posted: unknown[] = [];
const port = {
  postMessage(message: unknown): Promise<unknown> {
    posted.push(message);
    return Promise.resolve(JSON.stringify({ ok: true, value: 'real host' }));
  },
};

let entry: BridgeEntry;

beforeAll(async () => {
  (globalThis as Record<string, unknown>).webkit = { messageHandlers: { nivora: port } };
  (globalThis as Record<string, unknown>).__bridgeToken = 'secret';
  await import('./bridge-entry');
  entry = (globalThis as Record<string, unknown>)[BRIDGE_GLOBAL] as BridgeEntry;
});

describe('the bridge entry', () => {
  it('is a frozen, hidden global that page scripts cannot replace', () => {
    const descriptor = Object.getOwnPropertyDescriptor(globalThis, BRIDGE_GLOBAL);
    expect(descriptor).toMatchObject({ writable: false, enumerable: false, configurable: false });
    expect(Object.isFrozen(entry)).toBe(true);
    expect(() => Object.defineProperty(globalThis, BRIDGE_GLOBAL, { value: {} })).toThrow(TypeError);
  });

  it('keeps calling the port it captured when the page swaps postMessage later', async () => {
    port.postMessage = () => Promise.resolve(JSON.stringify({ ok: true, value: 'impostor' }));
    await expect(entry.invoke('launch_args', { a: 1 })).resolves.toBe('real host');
    expect(posted.at(-1)).toEqual({ cmd: 'launch_args', args: { a: 1 }, token: 'secret' });
  });

  it('delivers events to listeners until they unsubscribe, past a failing one', () => {
    const heard: unknown[] = [];
    const failing = entry.listen('tray:click', () => {
      throw new Error('listener bug');
    });
    const stop = entry.listen('tray:click', (payload) => heard.push(payload));
    const quiet = console.error;
    console.error = () => {};
    try {
      entry.emit('tray:click', { v: 1 });
      stop();
      entry.emit('tray:click', { v: 2 });
    } finally {
      console.error = quiet;
      failing();
    }
    expect(heard).toEqual([{ v: 1 }]);
  });
});
