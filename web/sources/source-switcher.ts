// Opening another data source: confirm, optionally sync first, check the
// server, sign in where it needs it, keep what is being typed, record the new
// source and restart. A generation number drops every late answer of an
// attempt the person cancelled, retried or replaced.
import { thisDeviceSource, type DataSource } from '../app/boot/startup-source';
import type { SwitchDraft } from '../app/lifecycle/switch-drafts';
import { SWITCH_DRAFTS_KEY } from '../app/lifecycle/switch-drafts';
import type { DeviceStorage } from '../store/device-storage';
import { classifyServerHealth, type HealthProbe, type ServerHealthClass } from '../sync/server-health';
import { writeActiveSourceId } from './source-registry';

export type SwitchPhase = 'closed' | 'confirm' | 'syncing' | 'checking' | 'unreachable' | 'signing-in' | 'reloading';

export type SwitcherState = {
  readonly phase: SwitchPhase;
  readonly target: DataSource | null;
  readonly current: DataSource;
  readonly pending: number;
  readonly syncFailed: boolean;
  readonly probe: Extract<ServerHealthClass, 'unreachable' | 'not-nivora'> | null;
  readonly writeFailed: boolean;
};

export type SwitcherDeps = {
  readonly storage: DeviceStorage;
  readonly bus: { emit(event: 'app:reload', payload: Record<string, never>): void };
  readonly current: () => DataSource;
  readonly pendingCount: () => number;
  readonly probe: (target: DataSource, signal: AbortSignal) => Promise<HealthProbe>;
  readonly hasSession: (target: DataSource) => Promise<boolean>;
  readonly requiresSignIn: (target: DataSource) => boolean;
  readonly signIn: (target: DataSource) => Promise<boolean>;
  readonly syncNow: () => Promise<boolean>;
  readonly flushEditors: () => Promise<void>;
  /** Every window's unsent text, this window's included. */
  readonly drafts: () => Promise<readonly SwitchDraft[]>;
  readonly reload: () => void;
};

const RECENT_SEARCHES = 'nivora.recentSearches.';

export function createSourceSwitcher(deps: SwitcherDeps) {
  let state: SwitcherState = {
    phase: 'closed', target: null, current: thisDeviceSource, pending: 0, syncFailed: false, probe: null, writeFailed: false,
  };
  let generation = 0;
  let probing: AbortController | null = null;
  let deferReload = false;
  const listeners = new Set<() => void>();
  const patch = (next: Partial<SwitcherState>) => {
    state = { ...state, ...next };
    for (const listener of [...listeners]) listener();
  };
  const stopProbe = () => {
    probing?.abort();
    probing = null;
  };
  const pendingOf = (current: DataSource) => (current.kind === 'device' ? 0 : deps.pendingCount());

  /** The probe's class, or null when the attempt was superseded meanwhile. */
  async function check(target: DataSource, g: number): Promise<ServerHealthClass | null> {
    patch({ phase: 'checking', syncFailed: false });
    stopProbe();
    const controller = new AbortController();
    probing = controller;
    let answer: HealthProbe;
    try {
      answer = await deps.probe(target, controller.signal);
    } catch {
      answer = { kind: 'network-error' };
    }
    if (g !== generation) return null;
    probing = null;
    return classifyServerHealth(answer);
  }

  /** False when the sign-in did not produce tokens or the attempt was superseded. */
  async function signInIfNeeded(target: DataSource, kind: ServerHealthClass, g: number): Promise<boolean> {
    if (kind !== 'nivora-accounts' && !deps.requiresSignIn(target)) return true;
    if (await deps.hasSession(target).catch(() => false)) return g === generation;
    if (g !== generation) return false;
    patch({ phase: 'signing-in' });
    const signedIn = await deps.signIn(target).catch(() => false);
    if (g !== generation) return false;
    if (!signedIn) {
      generation += 1;
      patch({ phase: 'closed', target: null });
    }
    return signedIn;
  }

  async function commit(target: DataSource, g: number): Promise<void> {
    patch({ phase: 'reloading' });
    await deps.flushEditors();
    if (g !== generation) return;
    const drafts = (await deps.drafts().catch(() => [])).filter((d) => d.text !== '');
    if (g !== generation) return;
    const saved = deps.storage.write(SWITCH_DRAFTS_KEY, { v: 1, from: state.current.id, to: target.id, drafts });
    if (!saved.ok || !writeActiveSourceId(deps.storage, target.id).ok) {
      deps.storage.remove(SWITCH_DRAFTS_KEY);
      patch({ phase: 'confirm', writeFailed: true });
      return;
    }
    for (const key of deps.storage.keys(RECENT_SEARCHES)) deps.storage.remove(key);
    deps.bus.emit('app:reload', {});
    if (!deferReload) deps.reload();
  }

  async function proceed(g: number): Promise<void> {
    const target = state.target;
    if (!target) return;
    if (target.kind !== 'device') {
      const kind = await check(target, g);
      if (kind === null) return;
      if (kind !== 'nivora-accounts' && kind !== 'nivora-public') return patch({ phase: 'unreachable', probe: kind });
      if (!(await signInIfNeeded(target, kind, g))) return;
    }
    await commit(target, g);
  }

  return {
    get: () => state,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    open(target: DataSource): void {
      const current = deps.current();
      if (target.id === current.id) return;
      generation += 1;
      stopProbe();
      deferReload = false;
      patch({ phase: 'confirm', target, current, pending: pendingOf(current), syncFailed: false, probe: null, writeFailed: false });
    },
    accept(options: { readonly deferReload?: boolean } = {}): Promise<void> {
      if (state.phase !== 'confirm') return Promise.resolve();
      deferReload = options.deferReload ?? false;
      patch({ writeFailed: false });
      return proceed(generation);
    },
    async syncFirst(): Promise<void> {
      if (state.phase !== 'confirm') return;
      const g = generation;
      patch({ phase: 'syncing', syncFailed: false, writeFailed: false });
      const ok = await deps.syncNow().catch(() => false);
      if (g !== generation) return;
      if (!ok) return patch({ phase: 'confirm', syncFailed: true });
      patch({ phase: 'confirm', pending: pendingOf(state.current) });
      await proceed(g);
    },
    retry(): Promise<void> {
      if (state.phase !== 'unreachable') return Promise.resolve();
      generation += 1;
      patch({ probe: null });
      return proceed(generation);
    },
    cancel(): void {
      generation += 1;
      stopProbe();
      patch({ phase: 'closed', target: null, syncFailed: false, probe: null, writeFailed: false });
    },
  };
}

export type SourceSwitcher = ReturnType<typeof createSourceSwitcher>;
