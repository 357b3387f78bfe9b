// The four lines of a crash card and the diagnostic report a user can copy
// or mail; the report carries the error only in its redacted form.
import { technicalDetails } from './api-error';
import { buildInfo, channelOf, type SourceKind } from '../build/build-info';
import { sanitizeError } from './uncaught';

export type CrashDetails = { readonly message: string; readonly where: string; readonly version: string; readonly time: string };
export type RenderInfo = { readonly componentStack?: string | null } | null | undefined;

const str = (value: unknown, key: string): string => {
  if (typeof value !== 'object' || value === null) return '';
  const v = (value as Record<string, unknown>)[key];
  return typeof v === 'string' ? v : '';
};

function messageOf(error: unknown): string {
  let text: string;
  if (typeof error === 'string') text = error;
  else if (typeof error === 'object' && error !== null) {
    const name = str(error, 'name');
    const message = str(error, 'message');
    text = name && name !== 'Error' ? `${name}: ${message}` : message;
  } else text = '';
  const first = (text.split('\n')[0] ?? '').trim();
  return first === '' ? 'Unknown error' : first.slice(0, 300);
}

const frames = (stack: string) => stack.split('\n').map((l) => l.trim()).filter((l) => l.startsWith('at'));

function whereOf(error: unknown, info: RenderInfo): string {
  const fromComponents = frames(info?.componentStack ?? '');
  const lines = (fromComponents.length > 0 ? fromComponents : frames(str(error, 'stack'))).slice(0, 3);
  const clean = lines.map((l) => l.replace(/https?:\/\/[^/\s)]+/g, '').replace(/\?[^\s:)]*/g, ''));
  return clean.length > 0 ? clean.join(' · ') : '-';
}

export const isoToSeconds = (now: Date) => now.toISOString().slice(0, 19).replace('T', ' ');

export function crashDetails(
  error: unknown,
  info: RenderInfo,
  env: { version: string; client: string; os?: string | null; now: Date },
): CrashDetails {
  return {
    message: messageOf(error),
    where: whereOf(error, info),
    version: `Nivora ${env.version} · ${env.client}${env.os ? ` · ${env.os}` : ''}`,
    time: isoToSeconds(env.now),
  };
}

export type ReportFacts = {
  readonly platform: string;
  readonly deviceOs?: string | null;
  readonly userAgent: string;
  readonly language: string;
  readonly theme: string;
  readonly mode: string;
  readonly sourceKind: SourceKind;
  readonly schema: number | null;
  readonly serverVersion?: string | null;
  readonly now: Date;
};

function osOf(deviceOs: string | null | undefined, userAgent: string): string {
  if (deviceOs) return deviceOs.trim();
  const name =
    /Windows/.test(userAgent) ? 'Windows'
    : /Android/.test(userAgent) ? 'Android'
    : /iPhone|iPad/.test(userAgent) ? 'iOS'
    : /Mac OS X|Macintosh/.test(userAgent) ? 'macOS'
    : /Linux/.test(userAgent) ? 'Linux'
    : null;
  if (!name) return 'unknown';
  const version = /(?:Windows NT|Android|Mac OS X|OS) ([0-9][0-9._]*)/.exec(userAgent)?.[1];
  return `${name}${version ? ` ${version}` : ''}`.trim();
}

function requestIdOf(error: unknown): string | null {
  if (typeof error !== 'object' || error === null) return null;
  const e = error as { status?: unknown; body?: unknown };
  return technicalDetails({ status: typeof e.status === 'number' ? e.status : 0, body: e.body }).requestId;
}

/** The report as pretty JSON; a server source always has "serverVersion", others never. */
export function crashReport(error: unknown, facts: ReportFacts): string {
  return JSON.stringify(
    {
      version: buildInfo.version,
      channel: channelOf(buildInfo.version),
      platform: facts.platform,
      os: osOf(facts.deviceOs, facts.userAgent),
      browser: /\b(?:Edg|Chrome|Firefox|Version)\/[0-9][0-9.]*/.exec(facts.userAgent)?.[0] ?? null,
      language: facts.language,
      theme: `${facts.theme} · ${facts.mode}`,
      source: facts.sourceKind,
      schema: facts.schema,
      ...(facts.sourceKind === 'server' ? { serverVersion: facts.serverVersion ?? null } : {}),
      error: sanitizeError(error),
      requestId: requestIdOf(error),
      timestamp: facts.now.toISOString(),
    },
    null,
    2,
  );
}
