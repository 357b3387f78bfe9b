// The about page's update check and the program's external links: the
// manifest, version order, the check's states, and opening links outside.
import type { BuildConfig } from '../build/build-config';
import { httpUrlOf } from '../build/build-config';
import type { BuildInfo } from '../build/build-info';
import type { RestrictedFetch } from '../diagnostics/support';

const VERSION = /^(\d+)\.(\d+)\.(\d+)(?:-([0-9A-Za-z.-]+))?(?:\+[0-9A-Za-z.-]+)?$/;

const compareIds = (a: string | undefined, b: string | undefined): number => {
  if (a === undefined || b === undefined) return a === b ? 0 : a === undefined ? -1 : 1;
  const na = /^\d+$/.test(a);
  const nb = /^\d+$/.test(b);
  if (na && nb) return Math.sign(Number(a) - Number(b));
  if (na !== nb) return na ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
};

/** Semantic-version order; null when either side is not a version. */
export function compareSemver(a: string, b: string): number | null {
  const ma = VERSION.exec(a.trim());
  const mb = VERSION.exec(b.trim());
  if (!ma || !mb) return null;
  for (let i = 1; i <= 3; i++) {
    const d = Math.sign(Number(ma[i]) - Number(mb[i]));
    if (d !== 0) return d;
  }
  const pa = ma[4];
  const pb = mb[4];
  if (pa === undefined || pb === undefined) return pa === pb ? 0 : pa === undefined ? 1 : -1;
  const ia = pa.split('.');
  const ib = pb.split('.');
  for (let i = 0; i < Math.max(ia.length, ib.length); i++) {
    const d = compareIds(ia[i], ib[i]);
    if (d !== 0) return d;
  }
  return 0;
}

export type UpdateManifest = { readonly version: string; readonly url: string; readonly notesUrl: string | null };

// What the manifest names is downloaded, so only https addresses count.
function httpsUrlOf(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const url = httpUrlOf(value);
  return url !== null && url.startsWith('https:') ? url : null;
}

export function parseUpdateManifest(value: unknown): UpdateManifest | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const m = value as Record<string, unknown>;
  const version = typeof m.version === 'string' ? m.version.trim() : '';
  const url = httpsUrlOf(m.url);
  if (!VERSION.test(version) || url === null) return null;
  return { version, url, notesUrl: httpUrlOf(typeof m.notesUrl === 'string' ? m.notesUrl : null) ?? httpUrlOf(typeof m.releaseNotes === 'string' ? m.releaseNotes : null) };
}

export type UpdateResult =
  | { readonly status: 'available'; readonly manifest: UpdateManifest }
  | { readonly status: 'current' }
  | { readonly status: 'failed'; readonly reason: 'unset' | 'offline' | 'http' | 'invalid' };

/** A hung server must not leave the about page "checking" for ever. */
export const UPDATE_CHECK_TIMEOUT_MS = 15_000;
/** A manifest is a few hundred bytes; anything far larger is not one. */
export const UPDATE_MANIFEST_MAX_BYTES = 64 * 1024;

type Limits = { readonly timeoutMs: number; readonly maxBytes: number };
const defaultLimits: Limits = { timeoutMs: UPDATE_CHECK_TIMEOUT_MS, maxBytes: UPDATE_MANIFEST_MAX_BYTES };

class TooLarge extends Error {}

/** The body as text, refusing it once it passes `maxBytes`. */
async function cappedText(answer: Response, maxBytes: number): Promise<string> {
  const declared = Number(answer.headers.get('content-length'));
  if (Number.isFinite(declared) && declared > maxBytes) throw new TooLarge();
  if (!answer.body) return '';
  const reader = answer.body.getReader();
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > maxBytes) {
      void reader.cancel().catch(() => undefined);
      throw new TooLarge();
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.byteLength;
  }
  return new TextDecoder().decode(bytes);
}

async function fetchManifest(restricted: Pick<RestrictedFetch, 'checkForUpdates'>, ownVersion: string, maxBytes: number, signal: AbortSignal): Promise<UpdateResult> {
  let answer: Response;
  try {
    answer = await restricted.checkForUpdates({ cache: 'no-store', credentials: 'omit', signal });
  } catch (error) {
    const unset = typeof error === 'object' && error !== null && (error as { origin?: unknown }).origin === 'unset';
    return { status: 'failed', reason: unset ? 'unset' : 'offline' };
  }
  if (!answer.ok) return { status: 'failed', reason: 'http' };
  let body: unknown;
  try {
    body = JSON.parse(await cappedText(answer, maxBytes));
  } catch (error) {
    return { status: 'failed', reason: signal.aborted && !(error instanceof TooLarge) ? 'offline' : 'invalid' };
  }
  const manifest = parseUpdateManifest(body);
  const order = manifest ? compareSemver(manifest.version, ownVersion) : null;
  if (!manifest || order === null) return { status: 'failed', reason: 'invalid' };
  return order > 0 ? { status: 'available', manifest } : { status: 'current' };
}

/** Never throws: every failure is a reason; a check that outlasts its time is "offline". */
export async function checkForUpdates(
  restricted: Pick<RestrictedFetch, 'checkForUpdates'>, ownVersion: string, limits: Limits = defaultLimits,
): Promise<UpdateResult> {
  const abort = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  // The race ends the check even when a fetch ignores its signal.
  const expired = new Promise<UpdateResult>((resolve) => {
    timer = setTimeout(() => {
      abort.abort();
      resolve({ status: 'failed', reason: 'offline' });
    }, limits.timeoutMs);
  });
  try {
    return await Promise.race([fetchManifest(restricted, ownVersion, limits.maxBytes, abort.signal), expired]);
  } finally {
    clearTimeout(timer);
  }
}

export type AppLinks = {
  readonly build: BuildInfo;
  readonly links: {
    readonly whatsNew: string | null;
    readonly guide: string | null;
    readonly report: string | null;
    readonly privacy: string | null;
    readonly terms: string | null;
  };
  manifest: UpdateManifest | null;
};

export function createAppLinks(config: BuildConfig, build: BuildInfo): AppLinks {
  return {
    build,
    links: {
      whatsNew: httpUrlOf(config.WHATS_NEW_URL),
      guide: httpUrlOf(config.USER_GUIDE_URL),
      report: httpUrlOf(config.REPORT_PROBLEM_URL),
      privacy: httpUrlOf(config.PRIVACY_URL),
      terms: httpUrlOf(config.TERMS_URL),
    },
    manifest: null,
  };
}

export function legalLinks(config: BuildConfig, statusOverride?: string | null) {
  return {
    privacy: httpUrlOf(config.PRIVACY_URL),
    terms: httpUrlOf(config.TERMS_URL),
    status: httpUrlOf(statusOverride) ?? httpUrlOf(config.STATUS_URL),
  };
}

/** The product's web site, or the maker's; null when the build names none. */
export const siteUrl = (config: BuildConfig, company = false): string | null =>
  httpUrlOf(company ? config.COMPANY_URL : config.WEBSITE_URL);

export const whatsNewLink = (links: AppLinks): string | null => links.links.whatsNew ?? links.manifest?.notesUrl ?? null;

export function userGuideUrl(base: string | null, language: string): string | null {
  const root = httpUrlOf(base);
  return root === null ? null : new URL(language === 'ar' ? '/docs/ar/guide/' : '/docs/guide/', root).href;
}

export type UpdateState = 'checking' | 'available' | 'current' | 'failed';

export type UpdateCheckApp = {
  readonly ui: { get(): { readonly setUpdate?: UpdateState }; patch(partial: { setUpdate: UpdateState }): void };
  readonly appLinks: AppLinks;
  readonly restrictedFetch: Pick<RestrictedFetch, 'checkForUpdates'>;
};

/** Runs one check at a time and keeps its state in the UI store. */
export async function runUpdateCheck(app: UpdateCheckApp): Promise<void> {
  if (app.ui.get().setUpdate === 'checking') return;
  app.ui.patch({ setUpdate: 'checking' });
  const result = await checkForUpdates(app.restrictedFetch, app.appLinks.build.version);
  if (result.status === 'available') app.appLinks.manifest = result.manifest;
  app.ui.patch({ setUpdate: result.status });
}

/** The download address of the newest version, when a manifest can be fetched and read. */
export async function resolveDownloadUrl(restricted: Pick<RestrictedFetch, 'checkForUpdates'>): Promise<string | null> {
  try {
    const answer = await restricted.checkForUpdates({ cache: 'no-store', credentials: 'omit' });
    return answer.ok ? (parseUpdateManifest(await answer.json())?.url ?? null) : null;
  } catch {
    return null;
  }
}

export type TransientFeedback = {
  readonly kind: 'transient';
  readonly key: 'admin.err.generic';
  readonly retry: () => void;
  readonly group: 'about.action';
};

export const reportActionFailure = (retry: () => void): TransientFeedback => ({
  kind: 'transient',
  key: 'admin.err.generic',
  retry,
  group: 'about.action',
});

export type ExternalLinkApp = {
  readonly opener: { openExternal(url: string): Promise<unknown> };
  readonly raise: (feedback: TransientFeedback) => void;
};

/** Opens a link outside; a failure offers a retry, and repeated failures replace each other. */
export async function openExternalLink(app: ExternalLinkApp, url: string): Promise<boolean> {
  try {
    await app.opener.openExternal(url);
    return true;
  } catch {
    app.raise(reportActionFailure(() => void openExternalLink(app, url)));
    return false;
  }
}
