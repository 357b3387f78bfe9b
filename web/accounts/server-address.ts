// Turns the address a person types for a self-hosted server into one canonical
// base URL, or says why it cannot: scheme, host (IPv4, IPv6, international
// names), port and path. Pure; plain http is chosen only for local hosts.
import punycode from 'punycode.js';
import { isLocalIpv4 } from '../net/host-fetch';

export type ServerAddressResult =
  | { readonly ok: false; readonly reason: 'empty' | 'invalid' }
  | {
    readonly ok: true;
    readonly url: string;
    readonly scheme: 'http' | 'https';
    readonly typedScheme: boolean;
    readonly local: boolean;
    readonly httpsFirst: string | null;
  };

// Far above any real address; longer text is refused before any work is done on it.
const MAX_ADDRESS_LENGTH = 2048;
const FORBIDDEN = /[\s@?#\\]/u;
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
const SCHEME = /^([A-Za-z][A-Za-z0-9+.-]*):\/\//;
const AUTHORITY = /^(\[[^\]]*\]|[^:[\]]+)(?::(\d{1,5}))?$/;
const IPV4 = /^(0|[1-9]\d{0,2})\.(0|[1-9]\d{0,2})\.(0|[1-9]\d{0,2})\.(0|[1-9]\d{0,2})$/;
const LABEL = /^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$/;
const PRINTABLE_ASCII = /^[\x20-\x7e]*$/;

const invalid: ServerAddressResult = { ok: false, reason: 'invalid' };

/** The four numbers of a dotted IPv4 address (no leading zeros, each at most 255), or null. */
export function ipv4Parts(text: string): number[] | null {
  const m = IPV4.exec(text);
  if (!m) return null;
  const parts = m.slice(1).map(Number);
  return parts.every((p) => p <= 255) ? parts : null;
}

function ipv6Group(group: string, last: boolean, afterGap: boolean, hasGap: boolean): number[] | null {
  if (/^[0-9a-f]{1,4}$/.test(group)) return [parseInt(group, 16)];
  const v4 = ipv4Parts(group);
  if (!v4 || !last || (hasGap && !afterGap)) return null;
  return [(v4[0] << 8) | v4[1], (v4[2] << 8) | v4[3]];
}

function ipv6Words(inner: string): number[] | null {
  if (!/^[0-9a-f:.]*$/.test(inner)) return null;
  const halves = inner.split('::');
  if (halves.length > 2) return null;
  const hasGap = halves.length === 2;
  const groupsOf = (part: string) => (part === '' ? [] : part.split(':'));
  const before = groupsOf(halves[0]);
  const after = hasGap ? groupsOf(halves[1]) : [];
  const words: number[][] = [[], []];
  const sides = [before, after];
  for (const [side, groups] of sides.entries()) {
    for (const [i, group] of groups.entries()) {
      const lastOverall = hasGap ? side === 1 && i === groups.length - 1 : i === groups.length - 1;
      const w = ipv6Group(group, lastOverall, side === 1, hasGap);
      if (!w) return null;
      words[side].push(...w);
    }
  }
  const count = words[0].length + words[1].length;
  if (hasGap ? count > 7 : count !== 8) return null;
  return [...words[0], ...Array<number>(8 - count).fill(0), ...words[1]];
}

/** The compressed text of eight words: the first longest run of two or more zeros becomes "::". */
export function compressIpv6(words: readonly number[]): string {
  let best = { at: -1, len: 0 };
  for (let i = 0; i < words.length;) {
    let j = i;
    while (j < words.length && words[j] === 0) j += 1;
    if (j - i > best.len) best = { at: i, len: j - i };
    i = j === i ? i + 1 : j;
  }
  const hex = (ws: readonly number[]) => ws.map((w) => w.toString(16)).join(':');
  if (best.len < 2) return hex(words);
  return `${hex(words.slice(0, best.at))}::${hex(words.slice(best.at + best.len))}`;
}

function domainName(host: string): string | null {
  const labels = host.normalize('NFC').toLowerCase().split('.');
  const out: string[] = [];
  for (const label of labels) {
    let ascii = label;
    if (!PRINTABLE_ASCII.test(label)) {
      try {
        ascii = `xn--${punycode.encode(label)}`;
      } catch {
        return null;
      }
    }
    if (!LABEL.test(ascii)) return null;
    out.push(ascii);
  }
  return /^\d+$/.test(out[out.length - 1]) ? null : out.join('.');
}

function canonicalHost(host: string): string | null {
  if (host.startsWith('[')) {
    const words = ipv6Words(host.slice(1, -1).toLowerCase());
    return words ? `[${compressIpv6(words)}]` : null;
  }
  if (ipv4Parts(host)) return host;
  return domainName(host);
}

/** The host is on this machine or the local network (the canonical form of `parseServerAddress`). */
export function isLocalServerHost(host: string): boolean {
  const h = host.toLowerCase();
  if (h === 'localhost' || h.endsWith('.localhost') || h.endsWith('.local')) return true;
  const v4 = ipv4Parts(h);
  if (v4) return isLocalIpv4(v4);
  if (!h.startsWith('[') || !h.endsWith(']')) return false;
  const w = ipv6Words(h.slice(1, -1));
  if (!w) return false;
  if (w.every((x, i) => x === (i === 7 ? 1 : 0))) return true;
  if ((w[0] & 0xfe00) === 0xfc00) return true;
  const mapped = w.slice(0, 5).every((x) => x === 0) && w[5] === 0xffff;
  return mapped && isLocalIpv4([w[6] >> 8, w[6] & 0xff, w[7] >> 8, w[7] & 0xff]);
}

function urlOf(scheme: 'http' | 'https', host: string, port: number | null, path: string): string {
  const defaultPort = scheme === 'https' ? 443 : 80;
  return `${scheme}://${host}${port === null || port === defaultPort ? '' : `:${port}`}${path}`;
}

export function parseServerAddress(text: string): ServerAddressResult {
  const trimmed = text.trim();
  if (trimmed === '') return { ok: false, reason: 'empty' };
  if (trimmed.length > MAX_ADDRESS_LENGTH || FORBIDDEN.test(trimmed) || LONE_SURROGATE.test(trimmed)) return invalid;
  const schemeMatch = SCHEME.exec(trimmed);
  const typed = schemeMatch ? schemeMatch[1].toLowerCase() : null;
  if (typed !== null && typed !== 'http' && typed !== 'https') return invalid;
  const address = schemeMatch ? trimmed.slice(schemeMatch[0].length) : trimmed;
  const slash = address.indexOf('/');
  const authority = slash < 0 ? address : address.slice(0, slash);
  const path = slash < 0 ? '' : address.slice(slash).replace(/\/+$/, '');
  if (path.includes('//')) return invalid;
  const m = AUTHORITY.exec(authority);
  if (!m) return invalid;
  const port = m[2] === undefined ? null : Number(m[2]);
  if (port !== null && (port < 1 || port > 65535)) return invalid;
  const host = canonicalHost(m[1]);
  if (host === null) return invalid;
  const local = isLocalServerHost(host);
  const scheme = typed ?? (local ? 'http' : 'https');
  return {
    ok: true, url: urlOf(scheme, host, port, path), scheme, typedScheme: typed !== null, local,
    httpsFirst: typed === null && local ? urlOf('https', host, port, path) : null,
  };
}

const LOOPBACK_V4 = /^127\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$/;

function isLoopbackHost(hostname: string): boolean {
  const h = hostname.toLowerCase().replace(/\.$/, '');
  if (h === 'localhost' || h.endsWith('.localhost') || h === '[::1]') return true;
  const v4 = LOOPBACK_V4.exec(h);
  if (v4) return v4.slice(1).every((p) => Number(p) <= 255);
  return /^\[::ffff:7f[0-9a-f]{2}:[0-9a-f]{1,4}\]$/.test(h);
}

/** The origin of a plain-http address that leaves this machine; null for https, loopback or an unusable URL. */
export function insecureHttpOrigin(url: string): string | null {
  if (url === '') return null;
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return null;
  }
  if (parsed.protocol !== 'http:' || isLoopbackHost(parsed.hostname)) return null;
  return parsed.origin;
}
