// The wizard's check of a self-hosted server's address: parse it, probe its
// health (https first where the address offers it) and read the version it runs.
import { parseServerAddress } from '../accounts/server-address';
import { candidateUrls } from '../sources/source-registry';
import { firstAnsweringCandidate, SERVER_PROBE_LIMIT_MS, type CandidateProbe } from '../sources/probe-candidates';
import type { HealthProbe } from '../sync/server-health';

export type ServerCheckPhase = 'idle' | 'empty' | 'invalid' | 'checking' | 'ok' | 'unreachable' | 'notNivora';

export type ServerCheckState = {
  readonly phase: ServerCheckPhase;
  readonly address: string;
  readonly resolved: string | null;
  readonly version: string | null;
};

export type ServerCheckAnswer =
  | { readonly ok: true; readonly url: string; readonly version: string }
  | { readonly ok: false; readonly phase: Exclude<ServerCheckPhase, 'ok' | 'idle' | 'checking'> };

const errorPhases: ReadonlySet<ServerCheckPhase> = new Set(['empty', 'invalid', 'unreachable', 'notNivora']);

/** The version a health answer names, or null when its body has none. */
export function healthVersion(answer: HealthProbe): string | null {
  if (answer.kind !== 'response') return null;
  try {
    const body: unknown = JSON.parse(answer.body);
    const version = typeof body === 'object' && body !== null ? (body as { version?: unknown }).version : undefined;
    return typeof version === 'string' && version.trim() !== '' ? version : null;
  } catch {
    return null;
  }
}

export function createServerAddressCheck(deps: { readonly probe: CandidateProbe; readonly limitMs?: number }) {
  let state: ServerCheckState = { phase: 'idle', address: '', resolved: null, version: null };
  let generation = 0;
  let running: AbortController | null = null;
  const listeners = new Set<() => void>();
  const patch = (next: Partial<ServerCheckState>) => {
    state = { ...state, ...next };
    for (const listener of [...listeners]) listener();
  };
  const cancel = () => {
    generation += 1;
    running?.abort();
    running = null;
  };

  async function check(): Promise<void> {
    if (state.phase === 'checking') return;
    cancel();
    const parsed = parseServerAddress(state.address);
    if (!parsed.ok) return patch({ phase: parsed.reason, resolved: null, version: null });
    const g = generation;
    const controller = new AbortController();
    running = controller;
    patch({ phase: 'checking', resolved: parsed.url, version: null });
    const found = await firstAnsweringCandidate(candidateUrls(state.address), deps.probe, controller.signal, () => g === generation, deps.limitMs ?? SERVER_PROBE_LIMIT_MS);
    if (g !== generation) return;
    running = null;
    const version = found?.kind === 'not-nivora' || !found ? null : healthVersion(found.answer);
    if (found === null) return patch({ phase: 'unreachable' });
    if (version === null) return patch({ phase: 'notNivora' });
    patch({ phase: 'ok', resolved: found.url, version });
  }

  return {
    get: () => state,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    setAddress(address: string): void {
      cancel();
      patch({ address, resolved: null, version: null, phase: errorPhases.has(state.phase) ? state.phase : 'idle' });
    },
    check,
    async submit(): Promise<ServerCheckAnswer> {
      if (state.phase !== 'ok') await check();
      const { phase, resolved, version } = state;
      if (phase === 'ok' && resolved !== null && version !== null) return { ok: true, url: resolved, version };
      return { ok: false, phase: phase === 'empty' || phase === 'invalid' || phase === 'notNivora' ? phase : 'unreachable' };
    },
    cancel(): void {
      const wasChecking = state.phase === 'checking';
      cancel();
      if (wasChecking) patch({ phase: 'idle' });
    },
  };
}

export type ServerAddressCheck = ReturnType<typeof createServerAddressCheck>;
