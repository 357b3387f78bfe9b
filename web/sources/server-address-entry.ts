// The address a person types for a server, tested before anything is saved:
// parsed, checked against the stored servers, probed (https first for a local
// host typed without a scheme), and saved to the registry on connect.
import { parseServerAddress, type ServerAddressResult } from '../accounts/server-address';
import { listDataSources, readServerSources, type DataSource } from '../app/boot/startup-source';
import type { DeviceStorage } from '../store/device-storage';
import type { HealthProbe } from '../sync/server-health';
import { firstAnsweringCandidate, SERVER_PROBE_LIMIT_MS } from './probe-candidates';
import { candidateUrls, nextServerSourceId, saveServerEntry, serverAtUrls, sourceDisplayLabel, type ServerEntry } from './source-registry';

export type AddressPhase = 'empty' | 'invalid' | 'publicHttp' | 'typed' | 'testing' | 'duplicate' | 'unreachable' | 'notNivora' | 'ok';
export type ServerFork = 'sync' | 'open';

export type AddressEntryState = {
  readonly phase: AddressPhase;
  readonly name: string;
  readonly address: string;
  readonly resolved: string | null;
  readonly accounts: boolean;
  readonly fork: ServerFork;
  readonly saveError: { readonly reason: string; readonly label: string } | null;
};

export type ConnectResult =
  | { readonly ok: true; readonly entry: DataSource; readonly fork: ServerFork; readonly accounts: boolean }
  | { readonly ok: false; readonly reason: string };

export type AddressEntryDeps = {
  readonly storage: DeviceStorage;
  readonly now: () => number;
  readonly probe: (url: string, signal: AbortSignal) => Promise<HealthProbe>;
  readonly limitMs?: number;
};

export type EditedServer = { readonly id: string; readonly name: string; readonly address: string };

type Parsed = Extract<ServerAddressResult, { ok: true }>;

/**
 * Plain http leaves this machine unencrypted; to a host on the internet it is
 * refused before any request, and only a local-network host may use it.
 */
function phaseOf(parsed: ServerAddressResult): AddressPhase {
  if (!parsed.ok) return parsed.reason === 'empty' ? 'empty' : 'invalid';
  return parsed.scheme === 'http' && !parsed.local ? 'publicHttp' : 'typed';
}

export function createServerAddressEntry(deps: AddressEntryDeps, edit: EditedServer | null = null) {
  const first = parseServerAddress(edit?.address ?? '');
  let parsed: Parsed | null = first.ok ? first : null;
  let answered: string | null = null;
  let generation = 0;
  let running: AbortController | null = null;
  let state: AddressEntryState = {
    phase: phaseOf(first), name: edit?.name ?? '', address: edit?.address ?? '',
    resolved: parsed?.url ?? null, accounts: false, fork: 'sync', saveError: null,
  };
  const listeners = new Set<() => void>();
  const patch = (next: Partial<AddressEntryState>) => {
    state = { ...state, ...next };
    for (const listener of [...listeners]) listener();
  };
  const stopTest = () => {
    generation += 1;
    running?.abort();
    running = null;
  };

  async function probeCandidates(urls: readonly string[], g: number, signal: AbortSignal): Promise<void> {
    const found = await firstAnsweringCandidate(urls, deps.probe, signal, () => g === generation, deps.limitMs ?? SERVER_PROBE_LIMIT_MS);
    if (g !== generation) return;
    if (found === null) return patch({ phase: 'unreachable', resolved: parsed?.url ?? null });
    if (found.kind === 'not-nivora') return patch({ phase: 'notNivora', resolved: parsed?.url ?? null });
    answered = found.url;
    patch({ phase: 'ok', resolved: found.url, accounts: found.kind === 'nivora-accounts' });
  }

  async function test(): Promise<void> {
    if (!parsed || state.phase === 'testing' || state.phase === 'publicHttp') return;
    stopTest();
    const g = generation;
    const urls = candidateUrls(state.address);
    if (serverAtUrls(deps.storage, urls, edit?.id ?? null)) return patch({ phase: 'duplicate' });
    patch({ phase: 'testing' });
    const controller = new AbortController();
    running = controller;
    await probeCandidates(urls, g, controller.signal);
    if (g === generation) running = null;
  }

  function connect(): ConnectResult | null {
    if (state.phase !== 'ok' || answered === null) return null;
    const label = sourceDisplayLabel(state.name, answered);
    if (edit && !readServerSources(deps.storage).some((s) => s.id === edit.id)) {
      patch({ saveError: { reason: 'unavailable', label } });
      return { ok: false, reason: 'unavailable' };
    }
    const id = edit?.id ?? nextServerSourceId(new Set(listDataSources(deps.storage).map((s) => s.id)), deps.now());
    const entry: ServerEntry = { id, kind: 'server', label, url: answered };
    const written = saveServerEntry(deps.storage, entry);
    if (!written.ok) {
      patch({ saveError: { reason: written.reason, label } });
      return { ok: false, reason: written.reason };
    }
    patch({ saveError: null });
    return { ok: true, entry, fork: state.fork, accounts: state.accounts };
  }

  return {
    get: () => state,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    setName: (name: string) => patch({ name, saveError: null }),
    setAddress(address: string) {
      stopTest();
      answered = null;
      const result = parseServerAddress(address);
      parsed = result.ok ? result : null;
      patch({ address, phase: phaseOf(result), resolved: parsed?.url ?? null, accounts: false, saveError: null });
    },
    setFork: (fork: ServerFork) => patch({ fork }),
    test,
    connect,
    cancel() {
      const wasTesting = state.phase === 'testing';
      stopTest();
      if (wasTesting) patch({ phase: 'typed' });
    },
  };
}

export type ServerAddressEntry = ReturnType<typeof createServerAddressEntry>;
