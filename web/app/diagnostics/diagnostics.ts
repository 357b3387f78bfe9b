// The app object's diagnostics: report text, unhandled-rejection logging,
// server facts for self-hosted sources, and copying or mailing a report.
// Every operation reports its own failure and answers false; none throws.
import { technicalDetails } from './api-error';
import { crashDetails, crashReport, type CrashDetails, type RenderInfo } from './crash-report';
import { copyReport, emailReport, type DeliveryContext } from './report-delivery';
import { fetchServerFacts, parseServerFacts } from './server-facts';
import { supportAddress, validAddress, type ServerFacts } from './support';
import { logUncaught, sanitizeError } from './uncaught';
import { createUnhandledWatch } from './unhandled-watch';
import type { DiagnosticsHost } from './diagnostics-host';

export type { DiagnosticsHost } from './diagnostics-host';

export { parseServerFacts } from './server-facts';

export function createDiagnostics(getHost: () => DiagnosticsHost) {
  let facts: ServerFacts | null = null;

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
      facts = await fetchServerFacts(host.fetch, url);
      return true;
    } catch (error) {
      facts = null;
      return report('support', error);
    }
  }

  const delivery = (): DeliveryContext => ({ host: getHost(), facts: () => facts, refreshServerFacts, report });

  return {
    text,
    technical: technicalDetails,
    presentation(error: unknown, info: RenderInfo, env: { version: string; client: string; os?: string | null; now: Date }): CrashDetails {
      const clean = sanitizeError(error);
      const stack = info?.componentStack ? sanitizeError({ stack: `\n${info.componentStack}` }).stack : null;
      return crashDetails(clean, stack === null ? null : { componentStack: stack }, env);
    },
    watchUnhandled: createUnhandledWatch(() => getHost().logger),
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
    copy: (reportText: string): Promise<boolean> => copyReport(delivery(), reportText),
    email: (reportText: string, override?: string | null): Promise<boolean> => emailReport(delivery(), reportText, override),
  };
}

export type Diagnostics = ReturnType<typeof createDiagnostics>;
