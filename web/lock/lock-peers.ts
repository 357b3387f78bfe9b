// How the windows agree on the lock: the session messages a window reads
// from its peers, and the settings and page-hidden events it follows.
import { z } from 'zod';
import { runFlushers } from './lock-flush';
import type { LockSnapshot } from './lock-machine';
import { adopt, broadcastState, publish, type LockCore } from './lock-core';
import { isPinWaiting } from './pin-rules';
import { readPinRecord } from './pin-store';

const iso = z.string().nullable();
const busMessage = z.discriminatedUnion('kind', [
  z.object({ kind: z.literal('state'), unlocked: z.boolean(), until: iso, notificationsPausedUntil: iso }).passthrough(),
  z.object({ kind: z.literal('hello') }).passthrough(),
  z.object({ kind: z.literal('activity'), at: z.string() }).passthrough(),
  z.object({ kind: z.literal('focus'), focused: z.boolean() }).passthrough(),
]);

async function adoptFromPeer(core: LockCore, unlocked: boolean): Promise<void> {
  const stored = readPinRecord(core.deps.storage, core.report);
  const target: LockSnapshot = stored === null ? { state: 'no-pin', failedCount: 0, waitUntil: null }
    : { failedCount: stored.failedCount, waitUntil: stored.waitUntil,
      state: unlocked ? 'unlocked' : isPinWaiting(stored, core.deps.clock.now()) ? 'locked-waiting' : 'locked' };
  if (target.state === core.snapshot.state) {
    core.snapshot = target;
    publish(core);
    return;
  }
  if (target.state !== 'unlocked' && core.snapshot.state === 'unlocked') await runFlushers(core.flushers, core.report);
  adopt(core, target, false);
}

/** The automatic-lock setting changed: the timer re-reads it, and `until` with it. */
export function followAutoLock(core: LockCore): void {
  core.timer.refresh();
  publish(core);
}

function receive(core: LockCore, payload: Record<string, unknown>): void {
  const parsed = busMessage.safeParse(payload);
  if (!parsed.success) {
    core.report('[security] ignored an invalid session:changed payload');
    return;
  }
  const message = parsed.data;
  if (message.kind === 'state') void adoptFromPeer(core, message.unlocked);
  else if (message.kind === 'hello') {
    if (core.snapshot.state === 'unlocked') broadcastState(core);
  } else if (message.kind === 'activity') {
    const at = Date.parse(message.at);
    if (Number.isFinite(at)) core.timer.activity(at);
  } else {
    const from = typeof payload.from === 'string' ? payload.from : '';
    core.timer.focusChanged(from, message.focused);
  }
}

/** Listens to the peers, the auto-lock setting and the page turning hidden; answers the unsubscribes. */
export function followPeers(core: LockCore, onHidden: () => void): (() => void)[] {
  const { bus } = core.deps;
  return [
    bus.on('session:changed', (payload) => receive(core, payload)),
    bus.on('settings:changed', (payload) => {
      const keys = Array.isArray(payload.keys) ? payload.keys : [];
      if (keys.includes('autoLock')) followAutoLock(core);
    }),
    core.deps.onHidden?.(onHidden) ?? (() => {}),
  ];
}
