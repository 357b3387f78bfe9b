// The engine over a real migrated store, a manual clock and a scripted scope
// unit: when runs happen, how they join, and how failures space the polls.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { openStore } from '../../store/schema/open-store';
import type { SqlExecutor } from '../../store/executor';
import { NetworkError, AuthError } from '../sync-errors';
import { createSyncEngine } from './sync-engine';
import type { ScopeProgress, ScopeSyncOptions, SyncRemote } from './scope-unit';
import { syncRetryDelay } from './retry-delay';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

function manualClock() {
  let now = 1_000_000;
  let seq = 0;
  const timers = new Map<number, { at: number; cb: () => void }>();
  return {
    now: () => new Date(now),
    setTimeout: (cb: () => void, ms: number) => {
      timers.set((seq += 1), { at: now + ms, cb });
      return seq;
    },
    clearTimeout: (id: never) => void timers.delete(id as number),
    /** Moves time on, firing each timer that falls due on the way. */
    advance(ms: number) {
      const end = now + ms;
      for (;;) {
        const due = [...timers.entries()].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        timers.delete(due[0]);
        now = due[1].at;
        due[1].cb();
      }
      now = end;
    },
    get time() {
      return now;
    },
  };
}

type Script = { fail?: unknown; hold?: Promise<void>; progress?: ScopeProgress[] };

/** A scope unit whose runs follow a script; it records each run. */
function scriptedUnits() {
  const runs: { scope: string | null }[] = [];
  const script: Script[] = [];
  let options: ScopeSyncOptions | null = null;
  const create = (_executor: SqlExecutor, o: ScopeSyncOptions) => {
    if (o.scope === null) options = o;
    return {
      origin: o.origin, scope: o.scope,
      init: async () => undefined,
      lastSyncedAt: async () => lastSyncedAt,
      reconcileScopes: async () => undefined,
      resetLocal: async () => undefined,
      async sync(remote: SyncRemote) {
        runs.push({ scope: o.scope });
        const step = script.shift() ?? {};
        if (step.hold) await step.hold;
        await remote.pull(0, 10);
        for (const p of step.progress ?? []) o.onProgress?.(p);
        if (step.fail) throw step.fail;
        return { pushed: 0, pulled: 0, recovered: false };
      },
    };
  };
  let lastSyncedAt: string | null = '2026-03-01T10:00:00.000Z';
  return {
    create, runs, script,
    neverSynced: () => void (lastSyncedAt = null),
    options: () => options,
  };
}

const taskPut = (id: string) => ({ entity: 'task', id, op: 'put' as const, data: {}, updatedAt: '2026-03-01T10:00:00.000Z', origin: 'srv' });

function fakeRemote(pages: { id: string }[][] = []) {
  return {
    count: vi.fn(async () => ({ changes: 9, tasks: 3 })),
    pull: vi.fn(async () => ({ changes: (pages.shift() ?? []).map((c) => taskPut(c.id)), seq: 1, hasMore: false })),
    push: vi.fn(async () => ({ seq: 1, accepted: 0, ignored: 0 })),
    deletions: vi.fn(async () => ({ records: [], next: null })),
  } satisfies SyncRemote;
}

let stores = 0;
async function setup(options: { remote?: SyncRemote } = {}) {
  const executor = harness.open(`engine-${(stores += 1)}.db`);
  await openStore(executor, { origin: 'dev_1', role: 'client', now: '2026-03-01T10:00:00.000Z' });
  const clock = manualClock();
  const units = scriptedUnits();
  let online: (() => void) | null = null;
  const engine = createSyncEngine({
    executor, origin: 'dev_1', remote: options.remote ?? fakeRemote(), clock, broadcast: () => {}, createScope: units.create,
    onOnline: (listener) => {
      online = listener;
      return () => void (online = null);
    },
  });
  const outbox = (id: string) =>
    executor.execute(`INSERT INTO sync_outbox (entity, id, op, updated_at, origin) VALUES ('task', '${id}', 'upsert', '2026-03-01T10:00:00.000Z', 'dev_1')`);
  const settled = () => vi.waitFor(() => expect(['syncing', 'first-sync']).not.toContain(engine.status.get().state));
  return { executor, clock, units, engine, outbox, settled, goOnline: () => online?.() };
}

async function started(s: Awaited<ReturnType<typeof setup>>) {
  await s.engine.start();
  await s.settled();
  expect(s.units.runs).toHaveLength(1);
}

describe('syncRetryDelay', () => {
  it.each([[0, 15], [1, 15], [2, 30], [3, 60], [4, 120], [5, 240], [6, 300], [12, 300]])('waits after %i failures %i s', (n, seconds) => {
    expect(syncRetryDelay(n)).toBe(seconds * 1000);
  });
});

describe('createSyncEngine', () => {
  it('starts with a run and polls every 15 s while healthy', async () => {
    const s = await setup();
    await started(s);
    expect(s.engine.status.get()).toMatchObject({ state: 'synced', nextTryAt: s.clock.time + 15_000 });
    s.clock.advance(15_000);
    await vi.waitFor(() => expect(s.units.runs).toHaveLength(2));
  });

  it('turns three quick local writes into one run 1.5 s after the last', async () => {
    const s = await setup();
    await started(s);
    for (const id of ['a', 'b', 'c']) {
      await s.outbox(id);
      await s.engine.localWrite();
      s.clock.advance(400);
    }
    expect(s.engine.status.get()).toMatchObject({ state: 'pending', pending: 3 });
    s.clock.advance(1_099);
    expect(s.units.runs).toHaveLength(1);
    s.clock.advance(1);
    await vi.waitFor(() => expect(s.units.runs).toHaveLength(2));
  });

  it('joins a local request to the run in flight and runs once more after it', async () => {
    const s = await setup();
    await started(s);
    let release = () => {};
    s.units.script.push({ hold: new Promise((r) => (release = r)) });
    const manual = s.engine.syncNow();
    await vi.waitFor(() => expect(s.units.runs).toHaveLength(2));
    await s.outbox('a');
    await s.engine.localWrite();
    s.clock.advance(1_500);
    s.engine.connectivityHint();
    release();
    expect(await manual).toEqual({ ok: true });
    await vi.waitFor(() => expect(s.units.runs).toHaveLength(3));
    await s.settled();
    expect(s.units.runs).toHaveLength(3);
  });

  it('spaces the polls after six network failures and resets on success', async () => {
    const s = await setup();
    s.units.script.push({ fail: new NetworkError('fetch') });
    await s.engine.start();
    await s.settled();
    const gaps: number[] = [];
    for (let n = 1; n <= 6; n += 1) {
      const { state, nextTryAt, failures } = s.engine.status.get();
      expect([state, failures]).toEqual(['offline', n]);
      gaps.push((nextTryAt ?? 0) - s.clock.time);
      if (n < 6) s.units.script.push({ fail: new NetworkError('fetch') });
      s.clock.advance((nextTryAt ?? 0) - s.clock.time);
      await vi.waitFor(() => expect(s.units.runs).toHaveLength(n + 1));
      await s.settled();
    }
    expect(gaps).toEqual([15, 30, 60, 120, 240, 300].map((sec) => sec * 1000));
    expect(s.engine.status.get()).toMatchObject({ state: 'synced', failures: 0, nextTryAt: s.clock.time + 15_000 });
  });

  it('waits for sign-in after an auth failure: no poll, manual refused, a run after signedIn', async () => {
    const s = await setup();
    s.units.script.push({ fail: new AuthError('expired') });
    await s.engine.start();
    await s.settled();
    expect(s.engine.status.get()).toMatchObject({ state: 'signin', nextTryAt: null });
    s.clock.advance(3_600_000);
    expect(await s.engine.syncNow()).toEqual({ ok: false, cause: 'auth' });
    expect(s.units.runs).toHaveLength(1);
    expect(await s.engine.signedIn()).toEqual({ ok: true });
    expect(s.units.runs).toHaveLength(2);
  });

  it('marks a long first sync slow and lets the user continue only then', async () => {
    const s = await setup({ remote: fakeRemote([[{ id: 't1' }, { id: 't2' }]]) });
    s.units.neverSynced();
    let release = () => {};
    s.units.script.push({ hold: new Promise((r) => (release = r)), progress: [{ phase: 'apply', done: 7, total: 7 }] });
    await s.engine.start();
    await vi.waitFor(() => expect(s.units.runs).toHaveLength(1));
    s.engine.continueWithoutWaiting();
    expect(s.engine.status.get()).toMatchObject({ state: 'first-sync', slow: false, continued: false, phase: 'pull', total: 3 });
    s.clock.advance(10_000);
    expect(s.engine.status.get().slow).toBe(true);
    s.engine.continueWithoutWaiting();
    expect(s.engine.status.get().continued).toBe(true);
    const seen: [string | null, number, number][] = [];
    s.engine.status.subscribe((n) => seen.push([n.phase, n.done, n.total]));
    release();
    await s.settled();
    // Seven changes applied, but two tasks of the server's three arrived.
    expect(seen[0]).toEqual(['apply', 2, 3]);
  });

  it('runs the collaboration after the personal run and keeps its failure through local runs', async () => {
    const s = await setup();
    const shares = vi.fn(async (): Promise<void> => {
      throw new NetworkError('fetch');
    });
    s.engine.setCollaboration(shares);
    await s.engine.start();
    await s.settled();
    expect(s.engine.status.get()).toMatchObject({ state: 'offline', cause: 'network' });
    await s.outbox('a');
    await s.engine.localWrite();
    s.clock.advance(1_500);
    await vi.waitFor(() => expect(s.units.runs).toHaveLength(2));
    await vi.waitFor(() => expect(s.engine.status.get().pending).toBe(1));
    expect(shares).toHaveBeenCalledTimes(1);
    expect(s.engine.status.get().state).toBe('offline');
    shares.mockResolvedValueOnce(undefined);
    expect(await s.engine.syncNow()).toEqual({ ok: true });
  });

  it('requests a run when the system is back online', async () => {
    const s = await setup();
    await started(s);
    s.goOnline();
    await vi.waitFor(() => expect(s.units.runs).toHaveLength(2));
  });

  it('arms no timer once stopped', async () => {
    const s = await setup();
    await started(s);
    s.engine.stop();
    await s.outbox('a');
    await s.engine.localWrite();
    s.clock.advance(3_600_000);
    expect(s.units.runs).toHaveLength(1);
  });
});
