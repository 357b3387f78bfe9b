// Binding the device store to a server: sign in where the server needs it,
// combine both sides once (nothing is deleted), record the binding and
// restart so that the device store syncs from the next start on. A binding
// that fails or is cancelled after the combining began leaves the store
// unbound again: no capture triggers, no outbox, no cursor.
import { refreshAccessToken } from '../../accounts/account-http';
import { createTokenRefresher } from '../../accounts/token-refresher';
import type { DataSource } from '../../app/boot/startup-source';
import type { SqlExecutor } from '../../store/executor';
import type { ApplyContext } from '../../store/write/composer';
import type { WriteOp } from '../../store/write/ops';
import { createScopeSync } from '../../sync/run/scope-sync';
import { classifyServerHealth } from '../../sync/server-health';
import { connectUnion } from '../../sync/store/connect-union';
import { createSyncTransport } from '../../sync/sync-transport';
import { probeServerHealth } from '../probe-server-health';
import { sourceDisplayLabel } from '../source-registry';
import { clearAddressSignIn, needsAddressSignIn, readLocalSyncTargetId, restartProgram, tokensOf, writeLocalSyncTargetId, type FlowApp } from './flow-app';
import { rememberSourceActionToast } from './source-action-toast';

export type DeviceStore = { readonly executor: SqlExecutor; readonly origin: string };

export type BindDeps = {
  /** The device store the main window opened, or null. */
  readonly deviceStore: () => DeviceStore | null;
  readonly apply: ((writes: readonly WriteOp[], context: ApplyContext) => Promise<unknown>) | null;
  /** Opens the sign-in dialog for the server and settles when it closes. */
  readonly openSignIn: (server: DataSource) => Promise<void>;
};

export type BindApp = FlowApp & Parameters<typeof rememberSourceActionToast>[0];

/** The names the sample data gives its own default list, in both languages: an empty one on the server is dropped. */
export const SAMPLE_DEFAULT_LIST_TITLES: readonly string[] = ['My tasks', 'مهامي'];

const aborted = (signal: AbortSignal) => new Promise<void>((done) => {
  if (signal.aborted) done();
  signal.addEventListener('abort', () => done(), { once: true });
});

export async function signInForBinding(app: BindApp, deps: BindDeps, server: DataSource, signal: AbortSignal): Promise<boolean> {
  if (server.kind !== 'server' || !server.url) return false;
  const kind = classifyServerHealth(await probeServerHealth(app.platform.fetch, server.url, signal));
  if (kind === 'nivora-public' && !needsAddressSignIn(app.platform, server.id)) return true;
  if ((kind !== 'nivora-accounts' && kind !== 'nivora-public') || signal.aborted) return false;
  const tokens = tokensOf(app);
  if ((await tokens.load(server.id)) !== null) return true;
  try {
    await Promise.race([deps.openSignIn(server), aborted(signal)]);
    if (signal.aborted) return false;
    const signedIn = (await tokens.load(server.id)) !== null;
    if (signedIn) clearAddressSignIn(app.platform, server.id);
    return signedIn;
  } catch {
    return false;
  }
}

async function combine(app: BindApp, deps: BindDeps, server: DataSource, store: DeviceStore, signal: AbortSignal): Promise<void> {
  const url = (server.url ?? '').replace(/\/+$/, '');
  const tokens = tokensOf(app);
  const refresher = createTokenRefresher({
    sourceId: server.id, store: tokens, clock: app.platform.clock, exchange: refreshAccessToken(url, app.platform.fetch), onInvalid: () => undefined,
  });
  const transport = createSyncTransport(url, {
    fetch: (input, init) => app.platform.fetch(input, { ...init, signal }),
    timers: app.platform.clock,
    auth: { token: async () => (await tokens.load(server.id))?.accessToken ?? tokens.apiKey(server.id), refresh: () => refresher.refreshNow() },
  });
  const now = () => app.platform.clock.now().toISOString();
  try {
    await connectUnion(store.executor, transport, { origin: store.origin, now, seededTitles: SAMPLE_DEFAULT_LIST_TITLES, apply: deps.apply as NonNullable<BindDeps['apply']> });
  } finally {
    refresher.stop();
  }
}

/** False when any step fails or the binding was cancelled; true just before the restart. */
export async function bindDeviceToServer(app: BindApp, deps: BindDeps, server: DataSource, signal: AbortSignal): Promise<boolean> {
  let began: DeviceStore | null = null;
  try {
    if (!(await signInForBinding(app, deps, server, signal))) return false;
    const store = deps.deviceStore();
    if (!store || !deps.apply || !server.url || readLocalSyncTargetId(app) !== null || signal.aborted) throw new Error('device binding unavailable');
    began = store;
    await combine(app, deps, server, store, signal);
    if (signal.aborted || !writeLocalSyncTargetId(app, server.id)) throw new Error('binding write failed');
  } catch (error) {
    console.warn('[sync] binding this device failed', error);
    if (began) await unbindScope(began, app).catch((e: unknown) => console.warn('[sync] unbinding after a failed binding failed', e));
    return false;
  }
  app.platform.bus.emit('app:reload', {});
  rememberSourceActionToast(app, 'src.bind.done', sourceDisplayLabel(server.label, server.url));
  restartProgram(app, false);
  return true;
}

function unbindScope(store: DeviceStore, app: BindApp): Promise<void> {
  const scope = createScopeSync(store.executor, { origin: store.origin, now: () => app.platform.clock.now().toISOString(), scope: null });
  return scope.unbind();
}
