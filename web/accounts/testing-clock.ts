// A hand-driven clock with the platform clock's timer calls.
export function fakeClock(start: number) {
  let time = start;
  let nextId = 1;
  const pending = new Map<number, { at: number; cb: () => void }>();
  const schedule = (id: number, ms: number, cb: () => void) => pending.set(id, { at: time + ms, cb });
  return {
    now: () => new Date(time),
    setTimeout(cb: () => void, ms = 0): number {
      const id = nextId++;
      schedule(id, ms, cb);
      return id;
    },
    clearTimeout(id: never): void {
      pending.delete(id as unknown as number);
    },
    /** Fires every ms until cleared; each firing schedules the next under the same id. */
    setInterval(cb: () => void, ms = 0): number {
      const id = nextId++;
      const fire = () => {
        schedule(id, Math.max(1, ms), fire);
        cb();
      };
      schedule(id, Math.max(1, ms), fire);
      return id;
    },
    clearInterval(id: never): void {
      pending.delete(id as unknown as number);
    },
    pendingCount: () => pending.size,
    /** Moves time on, firing due timers in order. */
    advance(ms: number): void {
      const end = time + ms;
      for (;;) {
        const due = [...pending.entries()].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        pending.delete(due[0]);
        time = due[1].at;
        due[1].cb();
      }
      time = end;
    },
  };
}
