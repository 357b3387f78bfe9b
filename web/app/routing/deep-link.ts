// The gate for links from outside: a small grammar of route paths,
// invitation links and action links; everything else is refused with a reason.
import type { Route } from './route';
import { parseRoute } from './route-path';

export const DEEP_LINK_MAX = 2048;

export type LaunchIdentity = 'release' | 'dev' | 'e2e' | (string & {});

export function deepLinkScheme(identity: LaunchIdentity): string {
  if (identity === 'release') return 'nivora';
  if (identity === 'dev') return 'nivora-dev';
  return 'nivora-e2e';
}

export type DeepLinkRejection =
  | 'too-long' | 'malformed' | 'scheme' | 'traversal' | 'action-token' | 'action-invalid' | 'unknown-route';

export type DeepLink =
  | { readonly kind: 'navigate'; readonly entry: Route }
  | { readonly kind: 'join'; readonly code: string; readonly entry: Route }
  | { readonly kind: 'action'; readonly actionId: string; readonly taskId: string; readonly n: number }
  | { readonly kind: 'reject'; readonly reason: DeepLinkRejection };

export type DeepLinkOptions = {
  readonly scheme: string;
  readonly actionToken: string | null;
  readonly allowedActions: readonly string[];
};

const reject = (reason: DeepLinkRejection): DeepLink => ({ kind: 'reject', reason });

/** A control unit: 0 to 31, or 127. */
function hasControl(text: string): boolean {
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit < 32 || unit === 127) return true;
  }
  return false;
}

/** Equal-length texts are compared without stopping at the first difference. */
export function constantTimeEqual(a: string, b: string): boolean {
  if (a.length !== b.length) return false;
  let diff = 0;
  for (let i = 0; i < a.length; i++) diff |= a.charCodeAt(i) ^ b.charCodeAt(i);
  return diff === 0;
}

function decode(text: string): string | null {
  try {
    return decodeURIComponent(text);
  } catch {
    return null;
  }
}

class Rejected extends Error {
  constructor(readonly reason: DeepLinkRejection) {
    super(reason);
  }
}

function checkSegments(path: string): void {
  for (const segment of path.split('/')) {
    if (segment === '.' || segment === '..') throw new Rejected('traversal');
    const decoded = decode(segment);
    if (decoded === null) throw new Rejected('malformed');
    if (decoded === '.' || decoded === '..' || decoded.includes('\\')) throw new Rejected('traversal');
    if (hasControl(decoded)) throw new Rejected('malformed');
  }
}

/** "+" stays a plus sign; only percent escapes are decoded. */
function readQuery(query: string): Map<string, string> {
  const params = new Map<string, string>();
  if (query === '') return params;
  for (const part of query.split('&')) {
    const eq = part.indexOf('=');
    const rawKey = eq < 0 ? part : part.slice(0, eq);
    const rawValue = eq < 0 ? '' : part.slice(eq + 1);
    const key = decode(rawKey);
    const value = decode(rawValue);
    for (const [raw, text] of [[rawKey, key], [rawValue, value]] as const) {
      if (raw !== '' && (text === null || hasControl(text) || text.includes('\\'))) throw new Rejected('malformed');
    }
    if (!params.has(key ?? '')) params.set(key ?? '', value ?? '');
  }
  return params;
}

function joinLink(path: string): DeepLink {
  const rest = path.split('/').slice(1);
  if (rest.length > 1 && rest[rest.length - 1] === '') rest.pop();
  if (rest.length !== 1 || rest[0] === '') return reject('malformed');
  const code = decode(rest[0] ?? '');
  if (code === null || code === '') return reject('malformed');
  return { kind: 'join', code, entry: { view: 'join', code } };
}

function actionLink(path: string, query: Map<string, string>, options: DeepLinkOptions): DeepLink {
  const token = query.get('k');
  if (options.actionToken === null || !token || !constantTimeEqual(token, options.actionToken)) {
    return reject('action-token');
  }
  const actionId = path.slice('action/'.length);
  if (!options.allowedActions.includes(actionId)) return reject('action-invalid');
  const taskId = query.get('task');
  const nText = query.get('n') ?? '';
  if (!taskId || !/^\d+$/.test(nText) || !Number.isSafeInteger(Number(nText))) return reject('action-invalid');
  return { kind: 'action', actionId, taskId, n: Number(nText) };
}

function parse(text: string, options: DeepLinkOptions): DeepLink {
  if (text.length > DEEP_LINK_MAX) return reject('too-long');
  if (hasControl(text)) return reject('malformed');
  const prefix = `${options.scheme.toLowerCase()}://`;
  if (!text.toLowerCase().startsWith(prefix)) return reject('scheme');
  const rest = text.slice(prefix.length);
  if (rest === '') return reject('malformed');
  const body = rest.split('#')[0] ?? '';
  if (body === '') return reject('malformed');
  const mark = body.indexOf('?');
  const path = mark < 0 ? body : body.slice(0, mark);
  const query = mark < 0 ? '' : body.slice(mark + 1);
  if (path === '' || /\\|%5c/i.test(path) || /\\|%5c/i.test(query)) return reject('malformed');
  checkSegments(path);
  const params = readQuery(query);
  if (path.toLowerCase().startsWith('join/')) return joinLink(path);
  const routePath = (path.startsWith('lists/') ? `/workspace/${path}` : `/${path}`) + (query === '' ? '' : `?${query}`);
  const entry = parseRoute(routePath);
  if (entry.view === 'join') return { kind: 'join', code: entry.code, entry };
  if (path.startsWith('action/')) return actionLink(path, params, options);
  if (entry.view === 'notFound') return reject('unknown-route');
  return { kind: 'navigate', entry };
}

/** Never throws: anything unexpected is a malformed link. */
export function parseDeepLink(text: string, options: DeepLinkOptions): DeepLink {
  try {
    return parse(text, options);
  } catch (error) {
    return reject(error instanceof Rejected ? error.reason : 'malformed');
  }
}
