// A data source's sign-in tokens in the platform's secret store, one queue of
// operations per source, and the writer rule that lets an abandoned sign-in
// take back only what it wrote itself. Tokens never touch device storage.
import { K } from '../core/k';

export type Secrets = {
  get(name: string): Promise<string | null>;
  /** True when the write is durable; false when it is kept for this page only. */
  set(name: string, value: string): Promise<boolean>;
  remove(name: string): Promise<void>;
  removeAll(prefix: string): Promise<void>;
};

export type StoredTokens = { readonly accessToken: string; readonly refreshToken: string; readonly expiresAt: number };
export type TokenAnswer = { readonly access_token: string; readonly refresh_token: string; readonly expires_in?: number };
export type TokenWriter = { readonly token: string; readonly live?: () => boolean };
export type ReleaseOutcome = 'cleared' | 'kept' | 'revoked' | 'memoryOnly';

type Shared = { queues: Map<string, Promise<unknown>>; revoked: Set<string>; written: Set<string> };
const sharedBySecrets = new WeakMap<object, Shared>();

function sharedOf(secrets: object): Shared {
  let shared = sharedBySecrets.get(secrets);
  if (!shared) {
    shared = { queues: new Map(), revoked: new Set(), written: new Set() };
    sharedBySecrets.set(secrets, shared);
  }
  return shared;
}

/** "source." + the id as a URI component with dots escaped too + ".". */
export const secretPrefixOf = (sourceId: string): string =>
  `source.${encodeURIComponent(sourceId).replace(/\./g, '%2E')}.`;

const pairOf = (sourceId: string, writer: string) => `${sourceId}\n${writer}`;

type Raw = { readonly tokens: StoredTokens | null; readonly writer: string | null; readonly present: boolean };

function parseRaw(text: string | null): Raw {
  if (text === null) return { tokens: null, writer: null, present: false };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { tokens: null, writer: null, present: true };
  }
  const v = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  const writer = typeof v.writer === 'string' && v.writer !== '' ? v.writer : null;
  const counts = typeof v.accessToken === 'string' && v.accessToken !== ''
    && typeof v.refreshToken === 'string' && v.refreshToken !== '' && typeof v.expiresAt === 'number';
  const tokens = counts ? { accessToken: v.accessToken as string, refreshToken: v.refreshToken as string, expiresAt: v.expiresAt as number } : null;
  return { tokens, writer, present: true };
}

function parseRevoked(text: string | null): string[] {
  try {
    const list: unknown = JSON.parse(text ?? '[]');
    return Array.isArray(list) ? list.filter((m): m is string => typeof m === 'string') : [];
  } catch {
    return [];
  }
}

const quietly = async (work: () => Promise<unknown>) => {
  try {
    await work();
  } catch {
    // Tidying after a revocation; a leftover is discarded again by the next load.
  }
};

export function createTokenStore({ secrets, clock }: { readonly secrets: Secrets; readonly clock: { now(): Date } }) {
  const shared = sharedOf(secrets);
  const names = (sourceId: string) => {
    const prefix = secretPrefixOf(sourceId);
    return { prefix, tokens: `${prefix}tokens`, apiKey: `${prefix}apiKey`, revoked: `${prefix}revoked` };
  };

  function queued<T>(sourceId: string, work: () => Promise<T>): Promise<T> {
    const before = shared.queues.get(sourceId) ?? Promise.resolve();
    const run = before.then(work, work);
    const tail = run.then(() => undefined, () => undefined);
    shared.queues.set(sourceId, tail);
    void tail.then(() => {
      if (shared.queues.get(sourceId) === tail) shared.queues.delete(sourceId);
    });
    return run;
  }

  async function load(sourceId: string): Promise<StoredTokens | null> {
    const n = names(sourceId);
    const raw = parseRaw(await secrets.get(n.tokens));
    if (raw.writer === null) return raw.tokens;
    const pair = pairOf(sourceId, raw.writer);
    const revoked = shared.revoked.has(pair) || parseRevoked(await secrets.get(n.revoked)).includes(raw.writer);
    if (!revoked) return raw.tokens;
    await quietly(() => secrets.remove(n.tokens));
    await quietly(() => secrets.remove(n.revoked));
    shared.revoked.delete(pair);
    return null;
  }

  async function save(sourceId: string, answer: TokenAnswer, writer?: TokenWriter): Promise<StoredTokens> {
    const n = names(sourceId);
    const lifetime = typeof answer.expires_in === 'number' && answer.expires_in > 0 ? answer.expires_in : K.accessTokenMin * 60;
    const tokens: StoredTokens = {
      accessToken: answer.access_token, refreshToken: answer.refresh_token, expiresAt: clock.now().getTime() + lifetime * 1000,
    };
    if (writer?.live && !writer.live()) return tokens;
    if (writer) shared.written.add(pairOf(sourceId, writer.token));
    const durable = await secrets.set(n.tokens, JSON.stringify(writer ? { ...tokens, writer: writer.token } : tokens));
    if (durable && (await secrets.get(n.revoked).catch(() => null)) !== null) await quietly(() => secrets.remove(n.revoked));
    return tokens;
  }

  async function revokeStored(sourceId: string, writerToken: string): Promise<ReleaseOutcome> {
    const n = names(sourceId);
    try {
      const list = parseRevoked(await secrets.get(n.revoked));
      if (list.includes(writerToken)) return 'revoked';
      return (await secrets.set(n.revoked, JSON.stringify([...list, writerToken]))) ? 'revoked' : 'memoryOnly';
    } catch {
      return 'memoryOnly';
    }
  }

  async function release(sourceId: string, writerToken: string): Promise<ReleaseOutcome> {
    const pair = pairOf(sourceId, writerToken);
    const n = names(sourceId);
    const wrote = shared.written.delete(pair);
    let raw: Raw | null = null;
    try {
      raw = parseRaw(await secrets.get(n.tokens));
    } catch {
      raw = null;
    }
    if (raw && raw.writer === writerToken) {
      try {
        await secrets.remove(n.tokens);
        shared.revoked.delete(pair);
        return 'cleared';
      } catch {
        return revokeStored(sourceId, writerToken);
      }
    }
    if ((raw && raw.present && (raw.writer !== null || raw.tokens !== null)) || !wrote) {
      shared.revoked.delete(pair);
      return 'kept';
    }
    return revokeStored(sourceId, writerToken);
  }

  async function clear(sourceId: string, onlyRefreshToken?: string): Promise<boolean> {
    const n = names(sourceId);
    if (onlyRefreshToken !== undefined && parseRaw(await secrets.get(n.tokens)).tokens?.refreshToken !== onlyRefreshToken) return false;
    await secrets.remove(n.tokens);
    return true;
  }

  return {
    load: (sourceId: string) => queued(sourceId, () => load(sourceId)),
    save: (sourceId: string, answer: TokenAnswer, writer?: TokenWriter) => queued(sourceId, () => save(sourceId, answer, writer)),
    release(sourceId: string, writerToken: string): Promise<ReleaseOutcome> {
      // Marked before queueing: every load of this page from now on refuses the writer.
      shared.revoked.add(pairOf(sourceId, writerToken));
      return queued(sourceId, () => release(sourceId, writerToken));
    },
    /**
     * Removes the tokens; with `onlyRefreshToken`, only while the stored pair still has that
     * refresh token, so a refused refresh never removes tokens another window or sign-in wrote since.
     * True when the tokens secret was removed.
     */
    clear: (sourceId: string, onlyRefreshToken?: string) => queued(sourceId, () => clear(sourceId, onlyRefreshToken)),
    apiKey: (sourceId: string) => secrets.get(names(sourceId).apiKey),
    setApiKey: (sourceId: string, key: string) => secrets.set(names(sourceId).apiKey, key),
    forget: (sourceId: string) => queued(sourceId, () => secrets.removeAll(names(sourceId).prefix)),
  };
}

export type TokenStore = ReturnType<typeof createTokenStore>;
