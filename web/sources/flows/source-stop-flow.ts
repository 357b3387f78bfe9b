// The guard in front of every flow that can lose unsynced work: count the
// outbox and the failed writes, let the person sync first, and go on only
// right after a count that succeeded.
export type StopFlowDeps = {
  readonly pendingCount: () => Promise<number>;
  readonly journalCount: () => Promise<number>;
  /** Answers whether the sync succeeded. */
  readonly syncNow: () => Promise<boolean>;
  readonly unbind: () => Promise<void>;
};

export type StopFlow = {
  check(): Promise<{ readonly pending: number }>;
  syncFirst(): Promise<{ readonly pending: number }>;
  /** False without a fresh check, or when the action raised. */
  stop(): Promise<boolean>;
};

const isCount = (n: unknown): n is number => typeof n === 'number' && Number.isSafeInteger(n) && n >= 0;

export function createSourceStopFlow(deps: StopFlowDeps): StopFlow {
  let checked = false;
  async function check(): Promise<{ readonly pending: number }> {
    checked = false;
    const [pending, journal] = await Promise.all([deps.pendingCount(), deps.journalCount()]);
    if (!isCount(pending) || !isCount(journal)) throw new Error('count unavailable');
    checked = true;
    return { pending: pending + journal };
  }
  return {
    check,
    async syncFirst() {
      checked = false;
      const synced = await deps.syncNow().catch(() => false);
      if (!synced) throw new Error('sync failed');
      return check();
    },
    async stop() {
      if (!checked) return false;
      checked = false;
      try {
        await deps.unbind();
        return true;
      } catch (error) {
        console.warn('[sync] stopping a source failed', error);
        return false;
      }
    },
  };
}
