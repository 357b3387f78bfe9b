// The cloud AI availability of a window's active data source, and the name
// of that source. Until an account client exists no source can answer, so
// the state stays "needsSource"; a request function makes it ask.
import { useEffect, useSyncExternalStore } from 'react';

export type AiSourceName = { readonly key: string } | { readonly text: string };
export type AiAvailability = 'needsSource' | 'unknown' | 'checking' | 'available' | 'unavailable';
export type AiAvailabilityState = {
  readonly availability: AiAvailability;
  readonly sourceName: AiSourceName | null;
  readonly quotaResetsAt: string | null;
};
export type AiRefreshPolicy = 'always' | 'once' | 'never';
/** One GET of the source's AI status; resolves with the HTTP status and the parsed body. */
export type AiStatusRequest = () => Promise<{ readonly status: number; readonly body: unknown }>;

export type CloudAiOptions = { readonly request?: AiStatusRequest; readonly sourceName?: AiSourceName | null };

type StatusBody = { available: boolean; limit: number | null; used: number; resetsAt: string };

function statusBodyOf(body: unknown): StatusBody | null {
  if (typeof body !== 'object' || body === null) return null;
  const b = body as Record<string, unknown>;
  const count = (v: unknown) => Number.isInteger(v) && (v as number) >= 0;
  if (typeof b.available !== 'boolean' || !count(b.used) || !(b.limit === null || count(b.limit))) return null;
  if (typeof b.resetsAt !== 'string' || b.resetsAt === '') return null;
  return b as StatusBody;
}

export function createCloudAiService(options: CloudAiOptions = {}) {
  const request = options.request ?? null;
  let state: AiAvailabilityState = {
    availability: request ? 'unknown' : 'needsSource',
    sourceName: options.sourceName ?? null,
    quotaResetsAt: null,
  };
  const listeners = new Set<() => void>();
  let running: Promise<void> | null = null;
  const set = (patch: Partial<AiAvailabilityState>) => {
    state = { ...state, ...patch };
    for (const listener of [...listeners]) listener();
  };

  async function ask(send: AiStatusRequest): Promise<void> {
    if (state.availability === 'unknown') set({ availability: 'checking' });
    try {
      const answer = await send();
      const body = answer.status >= 200 && answer.status < 300 ? statusBodyOf(answer.body) : null;
      if (!body) return set({ availability: 'unavailable' });
      const spent = body.limit !== null && body.used >= body.limit;
      set({ availability: body.available ? 'available' : 'unavailable', quotaResetsAt: spent ? body.resetsAt : null });
    } catch {
      // A failed request only decides an availability nobody knew yet.
      if (state.availability === 'checking' || state.availability === 'unknown') set({ availability: 'unavailable' });
    }
  }

  return {
    get: (): AiAvailabilityState => state,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    refresh(): Promise<void> {
      if (!request) return Promise.resolve();
      running ??= ask(request).finally(() => {
        running = null;
      });
      return running;
    },
  };
}

export type CloudAiService = ReturnType<typeof createCloudAiService>;

const services = new WeakMap<object, CloudAiService>();

/** The window's one cloud AI service; options apply to the first call only. */
export function cloudAiService(app: object, options?: CloudAiOptions): CloudAiService {
  let service = services.get(app);
  if (!service) {
    service = createCloudAiService(options);
    services.set(app, service);
  }
  return service;
}

export function useAiAvailability(app: object, policy: AiRefreshPolicy): AiAvailabilityState {
  const service = cloudAiService(app);
  const state = useSyncExternalStore(service.subscribe, service.get);
  useEffect(() => {
    if (policy === 'always' || (policy === 'once' && service.get().availability === 'unknown')) void service.refresh();
  }, [service, policy]);
  return state;
}

export function aiSourceName(state: AiAvailabilityState, tt: (key: string) => string): string | null {
  const name = state.sourceName;
  if (!name) return null;
  return 'key' in name ? tt(name.key) : name.text;
}
