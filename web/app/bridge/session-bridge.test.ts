// The session plugin's client: the state check, error mapping, the activity
// throttle on a fake clock, and the stored notification pause sent at start.
import { describe, expect, it } from 'vitest';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { createSessionBridge, sessionCommands, toSessionError } from './session-bridge';

const validState = {
  unlocked: false, unlockUntil: null, autoLockMin: 15, lastActivity: 5, focusedLabels: ['main'], notificationsPausedUntil: null,
};

function rig(answer: (cmd: string, args: Record<string, unknown>) => unknown = () => null, stored?: Record<string, string>) {
  let now = 1_000_000;
  const timers = new Map<number, { at: number; cb: () => void }>();
  let nextId = 1;
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const logs: string[] = [];
  const web = memoryWebStorage();
  for (const [key, value] of Object.entries(stored ?? {})) web.setItem(key, value);
  const storage = createDeviceStorage(() => web);
  const bridge = createSessionBridge({
    invoke: async (cmd, args = {}) => {
      calls.push({ cmd, args });
      return answer(cmd, args);
    },
    now: () => now,
    timers: {
      setTimeout: (cb, ms = 0) => { const id = nextId++; timers.set(id, { at: now + ms, cb }); return id; },
      clearTimeout: (id) => { timers.delete(id as unknown as number); },
    },
    storage,
    label: 'main',
    log: (m) => logs.push(m),
  });
  const advance = (ms: number) => {
    now += ms;
    for (const [id, t] of [...timers]) if (t.at <= now) { timers.delete(id); t.cb(); }
  };
  return { bridge, calls, logs, advance, at: () => now, pending: () => timers.size };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('session bridge', () => {
  it('checks the state and maps failures by their value', async () => {
    const cases: [unknown, string, string][] = [
      ['invalid_proof', 'permission_blocked', 'the unlock proof was refused'],
      [new Error('invalid_proof'), 'permission_blocked', 'the unlock proof was refused'],
      ['invalid args `minutes`', 'internal', 'the session command failed'],
      [{ code: 'x' }, 'internal', 'the session command failed'],
    ];
    for (const [failure, code, message] of cases) {
      const error = toSessionError(failure);
      expect([error.code, error.message, (error as Error & { cause?: unknown }).cause]).toEqual([code, message, failure]);
    }
    expect(await rig(() => validState).bridge.state()).toEqual(validState);
    for (const broken of [{ ...validState, lastActivity: '5' }, { ...validState, focusedLabels: [1] }, null]) {
      await expect(rig(() => broken).bridge.state()).rejects.toMatchObject({ code: 'internal', message: 'nivora-session returned an invalid state' });
    }
    await expect(rig(() => { throw 'invalid_proof'; }).bridge.unlock('t')).rejects.toMatchObject({ code: 'permission_blocked' });
  });

  it('reports activity at once, then at most once per 30 s, and flushes on dispose', async () => {
    const r = rig();
    const reports = () => r.calls.filter((c) => c.cmd === sessionCommands.activity).map((c) => c.args.lastInputAt);
    const start = r.at();
    r.bridge.activity();
    r.advance(10_000);
    r.bridge.activity();
    r.advance(10_000);
    r.bridge.activity();
    expect(reports()).toEqual([start]);
    r.advance(10_000);
    expect(reports()).toEqual([start, start + 20_000]);
    r.advance(1_000);
    r.bridge.activity();
    expect(reports()).toHaveLength(2);
    r.bridge.dispose();
    expect(reports()).toEqual([start, start + 20_000, start + 31_000]);
    expect(r.pending()).toBe(0);
  });

  it('never fails on activity or focus reports, only logs them', async () => {
    const r = rig(() => { throw new Error('down'); });
    r.bridge.activity();
    r.bridge.focusChanged(true);
    await settle();
    expect(r.logs).toEqual(['[session] activity report failed', '[session] focus report failed']);
  });

  it('sends a stored pause still ahead at start, and rounds a new pause', async () => {
    const ahead = rig(() => null, { 'nivora.pref.notifPausedUntil': JSON.stringify(new Date(2_000_000).toISOString()) });
    expect(ahead.calls).toEqual([{ cmd: sessionCommands.pauseNotifications, args: { until: 2_000_000 } }]);
    for (const stored of [new Date(500).toISOString(), 'soon', '42']) {
      expect(rig(() => null, { 'nivora.pref.notifPausedUntil': JSON.stringify(stored) }).calls).toEqual([]);
    }
    const r = rig();
    await r.bridge.pauseNotifications(0.5);
    await r.bridge.pauseNotifications(0);
    expect(r.calls.map((c) => c.args.until)).toEqual([r.at() + 30_000, null]);
  });
});
