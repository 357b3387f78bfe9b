// `app.sync`: the window's view of sync. The main window mounts the engine
// here and mirrors its status to the other windows over the bus; every other
// window (a design harness aside) shows what arrives.
import type { Bus } from '../../app/bridge/bus';
import type { SyncCause } from '../sync-errors';
import type { SyncStatus } from '../status/sync-status';
import { syncStatusFromWire } from '../status/sync-status-wire';
import { createSyncStatusStore } from '../status/sync-status-store';
import type { HeldReplica } from '../status/held-replica';
import type { SyncAnswer, SyncEngine } from './sync-engine';

export type MountedEngine = Pick<
  SyncEngine, 'status' | 'start' | 'stop' | 'syncNow' | 'localWrite' | 'connectivityHint' | 'continueWithoutWaiting' | 'signedIn' | 'pendingCount'
>;

export type SyncHooks = {
  readonly signedIn?: () => Promise<SyncAnswer>;
  readonly accountEmail?: () => string | null;
  readonly heldReplica?: () => Promise<HeldReplica | null>;
  readonly discardHeld?: () => Promise<SyncAnswer>;
};

export type SyncServiceContext = {
  readonly role: string;
  readonly harness?: boolean;
  readonly bus: Pick<Bus, 'on' | 'emit'>;
  /** The command layer's data version. */
  readonly data: { subscribe(listener: (next: { readonly version: number }, previous: { readonly version: number }) => void): () => void };
  /** The platform's hint that the network is back. */
  readonly onConnectivity?: (listener: () => void) => () => void;
};

const ignore = () => undefined;
const signInConcerns: ReadonlySet<SyncStatus['state']> = new Set(['signin', 'syncing', 'first-sync']);

function mountInMain(ctx: SyncServiceContext, store: ReturnType<typeof createSyncStatusStore>, engine: MountedEngine): () => void {
  const publish = (s: SyncStatus) => {
    store.reset(s);
    ctx.bus.emit('sync:status', s);
  };
  publish(engine.status.get());
  const localWrite = () => void engine.localWrite().catch(ignore);
  const stops = [
    engine.status.subscribe(publish),
    ctx.data.subscribe((next, previous) => {
      if (next.version !== previous.version) localWrite();
    }),
    ctx.bus.on('data:changed', localWrite),
    ctx.onConnectivity?.(() => engine.connectivityHint()) ?? ignore,
  ];
  void engine.start().catch(ignore);
  return () => {
    for (const stop of stops) stop();
    engine.stop();
  };
}

export function createSyncService(ctx: SyncServiceContext) {
  const store = createSyncStatusStore();
  const mainRole = ctx.role === 'main' && ctx.harness !== true;
  const stopMirror = ctx.harness === true ? ignore : ctx.bus.on('sync:status', (payload) => {
    const status = syncStatusFromWire(payload);
    if (status) store.reset(status);
  });
  let mounted: { readonly engine: MountedEngine; readonly hooks: SyncHooks; readonly unmount: () => void } | null = null;
  const unmount = () => {
    const current = mounted;
    mounted = null;
    current?.unmount();
  };
  const noEngine = (cause: SyncCause): Promise<SyncAnswer> => Promise.resolve({ ok: false, cause });

  return {
    store,
    mainRole,
    snapshot: (): SyncStatus => store.get(),
    status() {
      const { state, pending, lastSyncedAt, done, total, manual, failures, cause } = store.get();
      return { state, pending, lastSyncedAt, done, total, manual, failures, cause };
    },
    mount(engine: MountedEngine, hooks: SyncHooks = {}): () => void {
      if (!mainRole) return ignore;
      unmount();
      const current = { engine, hooks, unmount: mountInMain(ctx, store, engine) };
      mounted = current;
      return () => {
        if (mounted === current) unmount();
      };
    },
    syncNow: (): Promise<SyncAnswer> => mounted?.engine.syncNow() ?? noEngine('network'),
    continueWithoutWaiting: (): void => mounted?.engine.continueWithoutWaiting(),
    accountEmail: (): string | null => mounted?.hooks.accountEmail?.() ?? null,
    heldReplica: async (): Promise<HeldReplica | null> => (await mounted?.hooks.heldReplica?.()) ?? null,
    discardHeld: (): Promise<SyncAnswer> => mounted?.hooks.discardHeld?.() ?? noEngine('auth'),
    signedIn(): Promise<SyncAnswer> {
      if (!mounted) return noEngine('auth');
      // A run under way may still fail with the old tokens: the engine must hear of the sign-in too.
      if (!signInConcerns.has(store.get().state)) return Promise.resolve({ ok: true });
      return mounted.hooks.signedIn?.() ?? mounted.engine.signedIn();
    },
    pendingCount: (): Promise<number> => mounted?.engine.pendingCount() ?? Promise.resolve(0),
    dispose(): void {
      unmount();
      stopMirror();
    },
  };
}

export type SyncService = ReturnType<typeof createSyncService>;
