// Reports at most once per span: the first input at once, later ones as one
// trailing report of the latest value at the end of the span.
export type ThrottleTimers = {
  readonly setTimeout: (cb: () => void, ms?: number) => unknown;
  readonly clearTimeout: (id: never) => void;
};

export function createReportThrottle<T>(options: {
  readonly span: number;
  readonly now: () => number;
  readonly timers: ThrottleTimers;
  readonly report: (value: T) => void;
}) {
  const { span, now, timers, report } = options;
  let lastReport = Number.NEGATIVE_INFINITY;
  let pending: { readonly value: T } | null = null;
  let trailing: unknown = null;

  const send = (value: T) => {
    lastReport = now();
    report(value);
  };
  const fire = () => {
    trailing = null;
    const held = pending;
    pending = null;
    if (held !== null) send(held.value);
  };
  const clear = () => {
    if (trailing !== null) timers.clearTimeout(trailing as never);
    trailing = null;
  };

  return {
    input(value: T): void {
      const at = now();
      if (trailing === null && at - lastReport >= span) {
        send(value);
        return;
      }
      pending = { value };
      if (trailing === null) trailing = timers.setTimeout(fire, Math.max(0, lastReport + span - at));
    },
    /** Sends a held value at once. */
    flush(): void {
      clear();
      fire();
    },
    /** Drops a held value. */
    dispose(): void {
      clear();
      pending = null;
    },
  };
}
