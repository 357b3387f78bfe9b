// The running part of one source's sync, which an exclusive operation stops
// and builds again: the transport's abortable line, the engine mounted on
// `app.sync`, the share channels and the token refresher.
import { entityRegistry } from '../../core/records/entity-registry';
import type { SqlExecutor } from '../../store/executor';
import type { SyncAuth, SyncFetch } from '../sync-request';
import { createSyncTransport } from '../sync-transport';
import { createSyncEngine, type SyncEngine } from './sync-engine';
import type { SyncHooks } from './sync-service';
import { stoppableFetch, stoppableRemote } from './source-remote';
import { syncServiceOf } from './window-sync';
import type { SourceSyncApp } from './source-sync-app';

/** The share channels as the lifecycle drives them: stopped with the engine, restarted with the next one. */
export type ShareChannelsControl = { stop(): void; restart(): void };

/** What the share channels start from; `engine` answers the engine mounted now, which changes with each rebuild. */
export type ShareChannelsContext = {
  readonly executor: SqlExecutor;
  readonly base: string;
  readonly auth: SyncAuth;
  /** Aborts with the running line: a rebuild gives it a new one, a stop fails every call. */
  readonly fetch: SyncFetch;
  readonly engine: () => SyncEngine;
};

export type MachineryDeps = {
  readonly app: SourceSyncApp;
  readonly executor: SqlExecutor;
  readonly origin: string;
  readonly base: string;
  readonly auth: SyncAuth;
  readonly onOnline?: (listener: () => void) => () => void;
  readonly refresher: { start(): Promise<boolean>; stop(): void };
  readonly hooks: SyncHooks;
  /** Called with each new non-null `lastSyncedAt` of the engine. */
  readonly onSynced: () => void;
};

type Running = { readonly line: ReturnType<typeof stoppableFetch>; readonly engine: SyncEngine; readonly unmount: () => void };

const syncedEntities = entityRegistry.map((entry) => entry.entity);

function buildEngine(d: MachineryDeps): Running {
  const { app, executor } = d;
  const { platform } = app;
  const line = stoppableFetch((url, init) => platform.fetch(url, init));
  const transport = createSyncTransport(d.base, { fetch: line.fetch, timers: platform.clock, auth: d.auth });
  const engine = createSyncEngine({
    executor, origin: d.origin, remote: stoppableRemote(transport, line.stopped), clock: platform.clock, onOnline: d.onOnline,
    broadcast: () => void app.readModel.committed({ entities: syncedEntities }).catch(() => undefined),
    onReadOnly: (notice) => void app.feedback.error({ key: notice.messageKey }),
  });
  const unmountService = syncServiceOf(app.sync)?.mount(engine, d.hooks) ?? (() => {});
  let seenAt: number | null = null;
  const stopWatch = engine.status.subscribe((next) => {
    if (next.lastSyncedAt === null || next.lastSyncedAt === seenAt) return;
    seenAt = next.lastSyncedAt;
    d.onSynced();
  });
  const unmount = () => {
    stopWatch();
    unmountService();
    engine.stop();
  };
  return { line, engine, unmount };
}

export function createSyncMachinery(d: MachineryDeps) {
  let running: Running | null = null;
  let latest: SyncEngine | null = null;
  let shares: ShareChannelsControl | null = null;
  let disposed = false;

  const engine = (): SyncEngine => {
    // Built in `mount`, which runs before anything can ask.
    if (!latest) throw new Error('sync engine not built');
    return latest;
  };
  const startRefresher = () => void d.refresher.start().catch(() => latest?.authInvalid());
  const stop = (): void => {
    const current = running;
    running = null;
    current?.line.stop();
    shares?.stop();
    current?.unmount();
    d.refresher.stop();
  };
  const mount = (): void => {
    stop();
    if (disposed) return;
    running = buildEngine(d);
    latest = running.engine;
  };

  return {
    engine,
    mount,
    startRefresher,
    stop,
    /** After an exclusive operation: a new engine, the share channels again and the refresher. */
    restart(): void {
      mount();
      if (disposed) return;
      shares?.restart();
      startRefresher();
    },
    /** Where the share channels plug in: they start from this context and hand their control to `attachShares`. */
    shareContext: (): ShareChannelsContext => ({
      executor: d.executor, base: d.base, auth: d.auth, engine,
      fetch: (url, init) => (running ? running.line.fetch(url, init) : Promise.reject(new TypeError('sync stopped'))),
    }),
    attachShares(control: ShareChannelsControl): void {
      shares = control;
    },
    dispose(): void {
      stop();
      disposed = true;
    },
  };
}

export type SyncMachinery = ReturnType<typeof createSyncMachinery>;
