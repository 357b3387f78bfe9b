// Hands a diagnostic report to the user's clipboard or mail program.
// Each answers false after reporting its own failure; none throws.
import { buildInfo } from '../build/build-info';
import type { DiagnosticsHost } from './diagnostics-host';
import { crashMailLink, supportAddress, validAddress, type ServerFacts } from './support';

export type DeliveryContext = {
  readonly host: DiagnosticsHost;
  readonly facts: () => ServerFacts | null;
  readonly refreshServerFacts: () => Promise<boolean>;
  readonly report: (scope: string, error: unknown) => false;
};

export async function copyReport(ctx: DeliveryContext, reportText: string): Promise<boolean> {
  try {
    const { host } = ctx;
    let out = reportText;
    if (host.source.kind === 'server') {
      if (!ctx.facts()) await ctx.refreshServerFacts();
      const parsed: unknown = JSON.parse(reportText);
      if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) throw new Error('Invalid diagnostic snapshot');
      out = JSON.stringify({ ...parsed, serverVersion: ctx.facts()?.version ?? null }, null, 2);
    }
    const written = await host.clipboard.writeText(out);
    if (!written.ok) return ctx.report('clipboard', new Error('clipboard refused'));
    host.toastCopied();
    return true;
  } catch (error) {
    return ctx.report('clipboard', error);
  }
}

function reportId(reportText: string): string | null {
  try {
    const parsed = JSON.parse(reportText) as Record<string, unknown>;
    return [parsed.requestId, parsed.timestamp].find((v): v is string => typeof v === 'string' && v !== '') ?? null;
  } catch {
    // A report that is not JSON is still mailed; it just has no id of its own.
    return null;
  }
}

export async function emailReport(ctx: DeliveryContext, reportText: string, override?: string | null): Promise<boolean> {
  try {
    const { host } = ctx;
    const address = override ? validAddress(override) : supportAddress(host.source.kind, host.config, ctx.facts());
    if (!address) return false;
    const link = crashMailLink(address, buildInfo.version, reportId(reportText) ?? host.clock.now().toISOString(), reportText);
    const answer = await host.opener.openExternal(link);
    if (typeof answer === 'object' && answer !== null && (answer as { ok?: unknown }).ok === false) {
      return ctx.report('support', new Error('opener failed'));
    }
    return true;
  } catch (error) {
    return ctx.report('support', error);
  }
}
