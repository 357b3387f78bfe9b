// One flush round: ask every open window to flush, resend until each has
// answered, and give up after the request timeout.
import { K } from '../core/k';
import { runBrokerFlushers, type FlushBrokerCore } from './flush-broker-core';

const RESEND_MS = 500;

/** Resolves true only when this window and every peer flushed; false on timeout, failure or cancel. */
export function flushAllWindows(core: FlushBrokerCore): Promise<boolean> {
  const { bus, label, timers, report } = core;
  if (core.disposed) return Promise.resolve(false);
  const request = `${bus.origin}:${++core.counter}`;
  const awaited = new Set([label]);
  let result = true;
  let peersKnown = false;
  let ownAnswered = false;
  let resend: unknown = null;
  return new Promise<boolean>((resolve) => {
    let settled = false;
    const settle = (value: boolean) => {
      if (settled) return;
      settled = true;
      timers.clearTimeout(timeout);
      if (resend !== null) timers.clearTimeout(resend);
      core.collectors.delete(request);
      core.cancels.delete(cancel);
      resolve(value);
    };
    const cancel = () => settle(false);
    core.cancels.add(cancel);
    const timeout = timers.setTimeout(() => {
      report(new Error('flush request timed out'));
      settle(peersKnown && result && ownAnswered);
    }, K.syncRequestTimeoutSec * 1000);
    const collect = (from: string, ok: boolean) => {
      if (!awaited.delete(from)) return;
      if (from === label) ownAnswered = true;
      result &&= ok;
      if (awaited.size === 0) settle(result);
    };
    const emitAgain = () => {
      if (settled) return;
      bus.emit('app:flush-request', { request });
      resend = timers.setTimeout(emitAgain, RESEND_MS);
    };
    core.peers().then(
      (peers) => {
        if (settled) return;
        peersKnown = true;
        for (const peer of peers) if (peer !== label) awaited.add(peer);
        core.collectors.set(request, collect);
        void runBrokerFlushers(core).then((ok) => collect(label, ok));
        emitAgain();
      },
      (error: unknown) => {
        report(error);
        settle(false);
      },
    );
  });
}
