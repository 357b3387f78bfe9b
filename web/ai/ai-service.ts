// The cloud AI service of a window: which source answers, whether its AI is
// available, its quota mark, and the cloud provider while it is available.
import { useEffect, useSyncExternalStore } from 'react';
import type { SourceRef } from '../app/app';
import { onlineSource } from '../app/boot/startup-source';
import { buildConfig } from '../app/build/build-config';
import type { AccountRequest } from '../accounts/account-http';
import { accountClientFor, accountOriginOf } from '../accounts/account-origin';
import { createTokenStore } from '../accounts/token-store';
import type { AiApp } from './ai-app';
import { createCloudAiClient } from './ai-cloud-client';
import type { AiCloudError } from './ai-errors';
import { aiStatusSchema, parseAiAnswer } from './ai-formats';
import { aiRequestTimeoutMs, aiRoutes } from './ai-limits';
import { timedRequest, type AiTimers } from './ai-timeout';
import type { AiLang, AiProvider, AiProviderName } from './ai-types';

export type AiSourceName = AiProviderName;
export type AiAvailability = 'needsSource' | 'unknown' | 'checking' | 'available' | 'unavailable';
export type AiAvailabilityState = {
  readonly availability: AiAvailability;
  readonly sourceName: AiSourceName | null;
  readonly quotaResetsAt: string | null;
};
export type AiRefreshPolicy = 'always' | 'once' | 'never';

export type CloudAiServiceParts = {
  readonly request: AccountRequest | null;
  readonly sourceName: AiSourceName | null;
  /** Set when the online account answers for this device: its tokens decide whether it can. */
  readonly onlineTokens?: (() => Promise<boolean>) | null;
  readonly lang?: () => AiLang;
  readonly timeoutMs?: number;
  readonly timers?: AiTimers;
};

export function cloudSourceName(source: SourceRef): AiSourceName | null {
  if (source.kind === 'online') return { key: 'app.online' };
  if (source.kind !== 'server') return null;
  const label = source.label?.trim() ?? '';
  return label ? { text: label } : { key: 'set.ai.p.cloud' };
}

export function createCloudAiService(parts: CloudAiServiceParts) {
  const { request } = parts;
  let state: AiAvailabilityState = { availability: request ? 'unknown' : 'needsSource', sourceName: parts.sourceName, quotaResetsAt: null };
  const listeners = new Set<() => void>();
  let running: Promise<void> | null = null;
  const set = (patch: Partial<AiAvailabilityState>) => {
    state = { ...state, ...patch };
    for (const listener of [...listeners]) listener();
  };
  const onAnswer = (error: AiCloudError | null) => {
    if (error?.kind === 'quota') set({ quotaResetsAt: error.resetsAt });
    else if (error?.kind === 'unavailable') set({ availability: 'unavailable' });
    else if (error === null && state.quotaResetsAt !== null) set({ quotaResetsAt: null });
  };
  const timeoutMs = parts.timeoutMs ?? aiRequestTimeoutMs;
  const client = request
    ? createCloudAiClient({ request, lang: parts.lang ?? (() => 'en'), onAnswer, timeoutMs: parts.timeoutMs, planTimeoutMs: parts.timeoutMs, timers: parts.timers })
    : null;
  const status = request ? timedRequest(request, timeoutMs, parts.timers) : null;

  async function ask(send: AccountRequest): Promise<void> {
    if (parts.onlineTokens) {
      const has = await parts.onlineTokens().catch(() => false);
      if (!has) return set({ availability: 'needsSource', sourceName: null, quotaResetsAt: null });
      set({ sourceName: state.sourceName ?? { key: 'app.online' }, availability: state.availability === 'needsSource' ? 'unknown' : state.availability });
    }
    if (state.availability === 'unknown') set({ availability: 'checking' });
    try {
      const answer = await send('GET', aiRoutes.status);
      const body = answer.status >= 200 && answer.status < 300 ? parseAiAnswer(aiStatusSchema, answer.body) : null;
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
      if (!status) return Promise.resolve();
      running ??= ask(status).finally(() => {
        running = null;
      });
      return running;
    },
    provider: (): AiProvider | null => (state.availability === 'available' ? client : null),
  };
}

export type CloudAiService = ReturnType<typeof createCloudAiService>;
export type CloudAiOptions = { readonly viaOnline?: boolean; readonly request?: AccountRequest; readonly timeoutMs?: number };

/** This device asks the online account's AI unless the build says otherwise. */
export function aiViaOnline(app: Pick<AiApp, 'source'>, viaOnline?: boolean): boolean {
  return app.source.kind === 'device' && (viaOnline ?? buildConfig.AI_THIS_DEVICE_VIA_ONLINE !== 'false');
}

/** The source whose AI answers, or null when none can. */
export function aiTargetSource(app: Pick<AiApp, 'source'>, viaOnline: boolean): SourceRef | null {
  if ((app.source.kind === 'device' && !viaOnline) || app.source.accounts === false) return null;
  return viaOnline ? onlineSource : app.source;
}

/** The origin cloud requests go to now; consent is given for one origin. */
export function aiCloudOrigin(app: Pick<AiApp, 'source' | 'platform'>, viaOnline?: boolean): string | null {
  const target = aiTargetSource(app, aiViaOnline(app, viaOnline));
  return target ? accountOriginOf(app.platform.storage, target) : null;
}

function serviceParts(app: AiApp, options: CloudAiOptions): CloudAiServiceParts {
  const viaOnline = aiViaOnline(app, options.viaOnline);
  const target = aiTargetSource(app, viaOnline);
  const request = target ? (options.request ?? accountClientFor({ platform: app.platform, source: target })) : null;
  const tokens = createTokenStore({ secrets: app.platform.secrets, clock: app.platform.clock });
  return {
    request,
    sourceName: viaOnline ? null : cloudSourceName(app.source),
    onlineTokens: viaOnline && request ? async () => (await tokens.load(onlineSource.id)) !== null : null,
    lang: () => (app.settings.get().language === 'ar' ? 'ar' : 'en'),
    timeoutMs: options.timeoutMs,
  };
}

const services = new WeakMap<object, CloudAiService>();

/** The window's one cloud AI service, built on first use; options apply to that build only. */
export function cloudAiService(app: AiApp, options: CloudAiOptions = {}): CloudAiService {
  let service = services.get(app);
  if (!service) {
    service = createCloudAiService(serviceParts(app, options));
    services.set(app, service);
  }
  return service;
}

/** The service already built for the app object, if any. */
export const builtCloudAiService = (app: object): CloudAiService | null => services.get(app) ?? null;

export function useAiAvailability(app: AiApp, policy: AiRefreshPolicy): AiAvailabilityState {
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
