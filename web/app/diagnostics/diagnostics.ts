// The app object's diagnostics: report text, unhandled-rejection logging,
// server facts for self-hosted sources, and copying or mailing a report.
// Every operation reports its own failure and answers false; none throws.
import { z } from 'zod';
import { K } from '../../core/k';
import { technicalDetails } from './api-error';
import type { BuildConfig } from '../build/build-config';
import { buildInfo, type SourceKind } from '../build/build-info';
import { crashDetails, crashReport, type CrashDetails, type RenderInfo, type ReportFacts } from './crash-report';
import { crashMailLink, originRestrictedFetch, supportAddress, validAddress, type FetchFn, type ServerFacts } from './support';
import { logUncaught, sanitizeError, type ErrorLogger } from './uncaught';

/** What diagnostics reads from the app object, each time it is used. */
export type DiagnosticsHost = {
  readonly source: { readonly kind: SourceKind; readonly id: string };
  /** The server's address from the stored list of data sources, when known. */
  readonly sourceUrl?: (id: string) => string | null;
  readonly facts: () => Omit<ReportFacts, 'now' | 'serverVersion' | 'sourceKind'>;
  readonly clock: { now(): Date };
  readonly fetch: FetchFn;
  readonly clipboard: { writeText(text: string): Promise<{ ok: boolean }> };
  readonly opener: { openExternal(url: string): Promise<unknown> };
  readonly config: Pick<BuildConfig, 'SUPPORT_EMAIL'>;
  readonly toastCopied: () => void;
  /** Raises the generic error feedback. */
  readonly raiseError: () => void;
  readonly logger?: ErrorLogger;
};

const serverFactsSchema = z.object({
  version: z.string().regex(/^\d+\.\d+\.\d+(?:[-+][0-9a-z.-]+)?$/i),
  schema: z.number().int().min(0),
  supportEmail: z.unknown().optional(),
});

export function parseServerFacts(value: unknown): ServerFacts | null {
  const parsed = serverFactsSchema.safeParse(value);
  if (!parsed.success) return null;
  return { version: parsed.data.version, schema: parsed.data.schema, supportEmail: validAddress(parsed.data.supportEmail) };
}

type WatchTarget = Pick<Window, 'addEventListener' | 'removeEventListener'>;

export function createDiagnostics(getHost: () => DiagnosticsHost) {
  let facts: ServerFacts | null = null;
  const watchers = new WeakMap<WatchTarget, { count: number; listener: (e: PromiseRejectionEvent) => void }>();

  function report(scope: string, error: unknown): false {
    const host = getHost();
    logUncaught(scope, error, null, host.logger);
    host.raiseError();
    return false;
  }

  function text(error: unknown): string {
    const host = getHost();
    return crashReport(error, {
      ...host.facts(),
      sourceKind: host.source.kind,
      serverVersion: facts?.version ?? null,
      now: host.clock.now(),
    });
  }

  async function refreshServerFacts(): Promise<boolean> {
    const host = getHost();
    if (host.source.kind !== 'server') return true;
    const url = (host.sourceUrl?.(host.source.id) ?? host.source.id).replace(/\/+$/, '');
    try {
      const restricted = originRestrictedFetch(host.fetch, { sources: [url] });
      const timeout = AbortSignal.timeout(K.retryFirstSec * 1000);
      const answer = await restricted.fetch(`${url}/api/auth/config`, { credentials: 'omit', cache: 'no-store', signal: timeout });
      if (!answer.ok) throw new Error('Public config unavailable');
      const parsed = parseServerFacts(await answer.json());
      if (!parsed) throw new Error('Invalid public config');
      facts = parsed;
      return true;
    } catch (error) {
      facts = null;
      return report('support', error);
    }
  }

  return {
    text,
    technical: technicalDetails,
    presentation(error: unknown, info: RenderInfo, env: { version: string; client: string; os?: string | null; now: Date }): CrashDetails {
      const clean = sanitizeError(error);
      const stack = info?.componentStack ? sanitizeError({ stack: `\n${info.componentStack}` }).stack : null;
      return crashDetails(clean, stack === null ? null : { componentStack: stack }, env);
    },
    watchUnhandled(target: WatchTarget): () => void {
      let entry = watchers.get(target);
      if (!entry) {
        const listener = (event: PromiseRejectionEvent) => {
          event.preventDefault();
          logUncaught('background', event.reason, null, getHost().logger);
        };
        entry = { count: 0, listener };
        watchers.set(target, entry);
        target.addEventListener('unhandledrejection', listener);
      }
      entry.count += 1;
      let removed = false;
      return () => {
        if (removed || !entry) return;
        removed = true;
        entry.count -= 1;
        if (entry.count === 0) {
          target.removeEventListener('unhandledrejection', entry.listener);
          watchers.delete(target);
        }
      };
    },
    setServerFacts(config: unknown): void {
      facts = config === null || config === undefined ? null : parseServerFacts(config);
    },
    serverFacts: () => facts,
    refreshServerFacts,
    supportAddress(override?: string | null): string | null {
      if (override !== undefined && override !== null) return validAddress(override);
      const host = getHost();
      return supportAddress(host.source.kind, host.config, facts);
    },
    async copy(reportText: string): Promise<boolean> {
      try {
        const host = getHost();
        let out = reportText;
        if (host.source.kind === 'server') {
          if (!facts) await refreshServerFacts();
          const parsed: unknown = JSON.parse(reportText);
          if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) throw new Error('Invalid diagnostic snapshot');
          out = JSON.stringify({ ...parsed, serverVersion: facts?.version ?? null }, null, 2);
        }
        const written = await host.clipboard.writeText(out);
        if (!written.ok) return report('clipboard', new Error('clipboard refused'));
        host.toastCopied();
        return true;
      } catch (error) {
        return report('clipboard', error);
      }
    },
    async email(reportText: string, override?: string | null): Promise<boolean> {
      try {
        const host = getHost();
        const address = override ? validAddress(override) : supportAddress(host.source.kind, host.config, facts);
        if (!address) return false;
        let id: string | null = null;
        try {
          const parsed = JSON.parse(reportText) as Record<string, unknown>;
          id = [parsed.requestId, parsed.timestamp].find((v): v is string => typeof v === 'string' && v !== '') ?? null;
        } catch {
          // A report that is not JSON is still mailed; it just has no id of its own.
        }
        const link = crashMailLink(address, buildInfo.version, id ?? host.clock.now().toISOString(), reportText);
        const answer = await host.opener.openExternal(link);
        if (typeof answer === 'object' && answer !== null && (answer as { ok?: unknown }).ok === false) {
          return report('support', new Error('opener failed'));
        }
        return true;
      } catch (error) {
        return report('support', error);
      }
    },
  };
}

export type Diagnostics = ReturnType<typeof createDiagnostics>;
