// The engine over a real store and its real scope unit, a manual clock and a
// scripted server: when runs happen, how they join, how failures space the polls.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { NetworkError, AuthError } from '../sync-errors';
import { createSyncEngine } from './sync-engine';
import type { SyncRemote } from './scope-unit';
import type { SyncChange } from '../wire-records';
import { capturingStore, ORIGIN } from '../store/testing/sync-store';
import { putList, putTask, T2 } from '../run/run-fixture';
import { syncRetryDelay } from './retry-delay';
import { fakeClock } from '../../accounts/testing-clock';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

type Step = { fail?: unknown; hold?: Promise<void>; changes?: SyncChange[] };

/**
 * The server side of the runs: each pull takes the next step of the script
 * (hold it, fail it, or answer its changes); the pulls count the runs.
 */
function scriptedRemote() {
  const script: Step[] = [];
  const pulls: number[] = [];
  const remote = {
    count: vi.fn(async () => ({ changes: 9, tasks: 3 })),
    pull: vi.fn(async (since: number) => {
      pulls.push(since);
      const step = script.shift() ?? {};
      if (step.hold) await step.hold;
      if (step.fail) throw step.fail;
      return { changes: step.changes ?? [], seq: since + (step.changes?.length ?? 0), hasMore: false };
    }),
    push: vi.fn(async (changes: readonly unknown[]) => ({ seq: 1, accepted: changes.length, ignored: 0 })),
    deletions: vi.fn(async () => ({ records: [], next: null })),
  } satisfies SyncRemote;
  return { remote, script, pulls };
}

async function setup() {
  const store = await capturingStore(harness);
  const clock = fakeClock(1_000_000);
  const server = scriptedRemote();
  let online: (() => void) | null = null;
  const engine = createSyncEngine({
    executor: store.db, origin: ORIGIN, remote: server.remote, clock, broadcast: () => {},
    onOnline: (listener) => {
      online = listener;
      return () => void (online = null);
    },
  });
  let n = 0;
  const localEdit = () => store.write({ kind: 'list.insert', row: { id: `l${(n += 1)}`, title: 'L' } });
  // The run's answer settles a few promise turns after its last status; one task turn covers them.
  const settled = async () => {
    await vi.waitFor(() => expect(['syncing', 'first-sync']).not.toContain(engine.status.get().state));
    await new Promise((done) => setTimeout(done, 0));
  };
  return { clock, server, runs: server.pulls, engine, localEdit, settled, goOnline: () => online?.() };
}

async function started(s: Awaited<ReturnType<typeof setup>>) {
  await s.engine.start();
  await s.settled();
  expect(s.runs).toHaveLength(1);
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
    expect(s.engine.status.get()).toMatchObject({ state: 'synced', nextTryAt: s.clock.now().getTime() + 15_000 });
    s.clock.advance(15_000);
    await vi.waitFor(() => expect(s.runs).toHaveLength(2));
  });

  it('turns three quick local writes into one run 1.5 s after the last', async () => {
    const s = await setup();
    await started(s);
    for (let n = 0; n < 3; n += 1) {
      await s.localEdit();
      await s.engine.localWrite();
      s.clock.advance(400);
    }
    expect(s.engine.status.get()).toMatchObject({ state: 'pending', pending: 3 });
    s.clock.advance(1_099);
    expect(s.runs).toHaveLength(1);
    s.clock.advance(1);
    await vi.waitFor(() => expect(s.runs).toHaveLength(2));
  });

  it('joins a local request to the run in flight and runs once more after it', async () => {
    const s = await setup();
    await started(s);
    let release = () => {};
    s.server.script.push({ hold: new Promise((r) => (release = r)) });
    const manual = s.engine.syncNow();
    await vi.waitFor(() => expect(s.runs).toHaveLength(2));
    await s.localEdit();
    await s.engine.localWrite();
    s.clock.advance(1_500);
    s.engine.connectivityHint();
    release();
    expect(await manual).toEqual({ ok: true });
    await vi.waitFor(() => expect(s.runs).toHaveLength(3));
    await s.settled();
    expect(s.runs).toHaveLength(3);
  });

  it('spaces the polls after six network failures and resets on success', async () => {
    const s = await setup();
    s.server.script.push({ fail: new NetworkError('fetch') });
    await s.engine.start();
    await s.settled();
    const gaps: number[] = [];
    for (let n = 1; n <= 6; n += 1) {
      const { state, nextTryAt, failures } = s.engine.status.get();
      expect([state, failures]).toEqual(['offline', n]);
      gaps.push((nextTryAt ?? 0) - s.clock.now().getTime());
      if (n < 6) s.server.script.push({ fail: new NetworkError('fetch') });
      s.clock.advance((nextTryAt ?? 0) - s.clock.now().getTime());
      await vi.waitFor(() => expect(s.runs).toHaveLength(n + 1));
      await s.settled();
    }
    expect(gaps).toEqual([15, 30, 60, 120, 240, 300].map((sec) => sec * 1000));
    expect(s.engine.status.get()).toMatchObject({ state: 'synced', failures: 0, nextTryAt: s.clock.now().getTime() + 15_000 });
  });

  it('waits for sign-in after an auth failure: no poll, manual refused, a run after signedIn', async () => {
    const s = await setup();
    s.server.script.push({ fail: new AuthError('expired') });
    await s.engine.start();
    await s.settled();
    expect(s.engine.status.get()).toMatchObject({ state: 'signin', nextTryAt: null });
    s.clock.advance(3_600_000);
    expect(await s.engine.syncNow()).toEqual({ ok: false, cause: 'auth' });
    expect(s.runs).toHaveLength(1);
    expect(await s.engine.signedIn()).toEqual({ ok: true });
    expect(s.runs).toHaveLength(2);
  });

  it.each([
    ['while the status asks for sign-in', true],
    ['before the status asked for it', false],
])('takes no auth failure of a run begun before a sign-in %s, and syncs with the new tokens', async (_, askedFirst) => {
    const s = await setup();
    let release = () => {};
    s.server.script.push({ hold: new Promise((r) => (release = r)), fail: new AuthError('missing') });
    const starting = s.engine.start();
    await vi.waitFor(() => expect(s.runs).toHaveLength(1));
    if (askedFirst) s.engine.authInvalid();
    const seen: string[] = [];
    const signedIn = s.engine.signedIn();
    s.engine.status.subscribe((n) => seen.push(n.state));
    release();
    await starting;
    expect(await signedIn).toEqual({ ok: true });
    expect(s.runs).toHaveLength(2);
    expect(seen).not.toContain('signin');
    expect(s.engine.status.get()).toMatchObject({ state: 'synced', failures: 0, cause: null });
  });

  it('marks a long first sync slow and lets the user continue only then', async () => {
    const s = await setup();
    let release = () => {};
    const changes = [putList('l9'), putTask('t1', 'l9'), putTask('t2', 'l9'), putTask('t1', 'l9', T2)];
    s.server.script.push({ hold: new Promise((r) => (release = r)), changes });
    await s.engine.start();
    await vi.waitFor(() => expect(s.runs).toHaveLength(1));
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
    // Four changes applied, but two tasks of the server's three arrived.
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
    await s.localEdit();
    await s.engine.localWrite();
    expect(s.engine.status.get().pending).toBe(1);
    s.clock.advance(1_500);
    // The local run pushed the edit and told the new count, without leaving the failure.
    await vi.waitFor(() => expect([s.server.remote.push.mock.calls.length, s.engine.status.get().pending]).toEqual([1, 0]));
    expect(shares).toHaveBeenCalledTimes(1);
    expect(s.engine.status.get().state).toBe('offline');
    shares.mockResolvedValueOnce(undefined);
    expect(await s.engine.syncNow()).toEqual({ ok: true });
  });

  it('requests a run when the system is back online', async () => {
    const s = await setup();
    await started(s);
    s.goOnline();
    await vi.waitFor(() => expect(s.runs).toHaveLength(2));
  });

  it('arms no timer once stopped', async () => {
    const s = await setup();
    await started(s);
    s.engine.stop();
    await s.localEdit();
    await s.engine.localWrite();
    s.clock.advance(3_600_000);
    expect(s.runs).toHaveLength(1);
  });

  it('stopped while its start is under way, it neither runs nor listens for the network', async () => {
    const s = await setup();
    const starting = s.engine.start();
    s.engine.stop();
    await starting;
    s.goOnline();
    await s.engine.syncNow();
    s.clock.advance(3_600_000);
    expect(s.runs).toEqual([]);
  });
});
