// Where a report goes (the support address, its mail link) and the one fetch
// that diagnostics and the update check may use: it reaches only configured hosts.
import type { BuildConfig } from '../build/build-config';

const ADDRESS = /^[a-z0-9.+_-]+@[a-z0-9-]+(?:\.[a-z0-9-]+)+$/i;

export type ServerFacts = { readonly version: string; readonly schema: number; readonly supportEmail?: string | null };

export function validAddress(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return ADDRESS.test(trimmed) ? trimmed : null;
}

export function supportAddress(
  sourceKind: string,
  config: Pick<BuildConfig, 'SUPPORT_EMAIL'>,
  facts?: ServerFacts | null,
): string | null {
  return validAddress(sourceKind === 'server' ? facts?.supportEmail : config.SUPPORT_EMAIL);
}

export function crashMailLink(address: string, version: string, reportId: string, report: string): string {
  const subject = encodeURIComponent(`Nivora ${version} — crash report · ${reportId}`);
  return `mailto:${address}?subject=${subject}&body=${encodeURIComponent(report)}`;
}

export type FetchFn = (input: string, init?: RequestInit) => Promise<Response>;

export type RestrictedFetchOptions = {
  readonly sources: readonly string[] | (() => readonly string[]);
  readonly servingOrigin?: string;
  readonly updateManifestUrl?: string | null;
};

export type NetworkNotAllowedError = Error & { readonly origin: string };

function notAllowed(origin: string): NetworkNotAllowedError {
  const error = new Error('request refused: host not configured') as Error & { origin: string };
  error.name = 'NetworkNotAllowedError';
  error.origin = origin;
  return error;
}

function urlOf(text: string, base?: string): URL | null {
  try {
    return new URL(text, base);
  } catch {
    return null;
  }
}

export function originRestrictedFetch(fetchFn: FetchFn, options: RestrictedFetchOptions) {
  const originOf = (text: string): string | null => {
    const url = urlOf(text, options.servingOrigin);
    return url && (url.protocol === 'http:' || url.protocol === 'https:') ? url.origin : null;
  };
  // Read at every call: sources come and go while the page runs.
  const allowed = (): Set<string> => {
    const list = typeof options.sources === 'function' ? options.sources() : options.sources;
    const origins = [...list, ...(options.servingOrigin ? [options.servingOrigin] : [])].map(originOf);
    return new Set(origins.filter((o): o is string => o !== null));
  };
  const allows = (url: string): boolean => {
    const origin = originOf(url);
    return origin !== null && allowed().has(origin);
  };

  return {
    allows,
    fetch(input: string, init?: RequestInit): Promise<Response> {
      const origin = originOf(input);
      if (origin === null || !allowed().has(origin)) return Promise.reject(notAllowed(origin ?? 'invalid'));
      return fetchFn(input, init);
    },
    /** Fetches the update manifest; only over https, since what it names gets downloaded. */
    checkForUpdates(init?: RequestInit): Promise<Response> {
      const manifest = options.updateManifestUrl ? urlOf(options.updateManifestUrl) : null;
      if (!manifest || manifest.protocol !== 'https:') return Promise.reject(notAllowed('unset'));
      return fetchFn(manifest.href, init);
    },
  };
}

export type RestrictedFetch = ReturnType<typeof originRestrictedFetch>;
