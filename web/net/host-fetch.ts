// The desktop's fetch: plain http only to this machine and private networks,
// the web view's own fetch first, and the host's HTTP client when the web
// view cannot reach a server (its cross-origin rules do not bind the host).

export type NativeFetch = (request: Request, signal: AbortSignal, maxRedirections: 0) => Promise<Response>;
export type HostFetchOptions = {
  readonly webFetch?: typeof fetch;
  readonly nativeFetch?: NativeFetch;
  readonly log?: (line: string) => void;
};

const HEX4 = /^[0-9a-f]{1,4}$/;

/** The first two numbers of a dotted IPv4 address are loopback, private or link-local. */
export function isLocalIpv4(parts: readonly number[]): boolean {
  const [a = -1, b = -1] = parts;
  return a === 127 || a === 10 || (a === 172 && b >= 16 && b <= 31) || (a === 192 && b === 168) || (a === 169 && b === 254);
}

function dottedIpv4(host: string): number[] | null {
  const parts = host.split('.');
  if (parts.length !== 4 || !parts.every((p) => /^\d{1,3}$/.test(p))) return null;
  const bytes = parts.map(Number);
  return bytes.every((b) => b <= 255) ? bytes : null;
}

function mappedIpv4(host: string): number[] | null {
  const groups = host.slice('[::ffff:'.length, -1).split(':');
  if (groups.length !== 2 || !groups.every((g) => HEX4.test(g))) return null;
  const [hi, lo] = groups.map((g) => parseInt(g, 16)) as [number, number];
  return [hi >> 8, hi & 0xff, lo >> 8, lo & 0xff];
}

/** `host` as a URL parser writes it (lower case, IPv6 in brackets). */
export function isLocalHost(hostname: string): boolean {
  const host = hostname.toLowerCase();
  if (host === 'localhost' || host.endsWith('.localhost') || host.endsWith('.local') || host === '[::1]') return true;
  if (host.startsWith('[::ffff:') && host.endsWith(']')) {
    const v4 = mappedIpv4(host);
    return v4 !== null && isLocalIpv4(v4);
  }
  if (host.startsWith('[') && host.endsWith(']')) {
    const first = host.slice(1).split(':')[0] ?? '';
    if (first.length !== 4 || !HEX4.test(first)) return false;
    const n = parseInt(first, 16);
    return (n >= 0xfc00 && n <= 0xfdff) || (n >= 0xfe80 && n <= 0xfebf);
  }
  const v4 = dottedIpv4(host);
  return v4 !== null && isLocalIpv4(v4);
}

function cleartextRefused(): Error {
  const error = new Error('cleartext_not_allowed');
  error.name = 'CleartextNotAllowed';
  return error;
}

export function createHostFetch(options: HostFetchOptions = {}) {
  const webFetch = options.webFetch ?? ((input: RequestInfo | URL, init?: RequestInit) => globalThis.fetch(input, init));
  const nativeFetch = options.nativeFetch ?? (() => Promise.reject(new TypeError('the host HTTP client is not available')));
  const log = options.log ?? ((line: string) => console.info(line));
  return async function hostFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
    const request = new Request(input, init);
    const url = new URL(request.url);
    if (url.protocol !== 'https:' && (url.protocol !== 'http:' || !isLocalHost(url.hostname))) throw cleartextRefused();
    // The fallback needs an unread body, so the web view gets a copy.
    const spare = request.clone();
    try {
      return await webFetch(request);
    } catch (webError) {
      if (!(webError instanceof TypeError) || request.signal.aborted) throw webError;
      log('[platform] HTTP transport fallback');
      try {
        return await nativeFetch(spare, request.signal, 0);
      } catch {
        throw webError;
      }
    }
  };
}
