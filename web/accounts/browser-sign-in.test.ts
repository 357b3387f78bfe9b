import { createHash } from 'node:crypto';
import { describe, expect, it, vi } from 'vitest';
import { createBrowserSignIn, type BrowserOutcome } from './browser-sign-in';
import { desktopAuthService, toAuthError, toOAuthFlowRequest } from '../net/desktop-auth';
import { authorizeUrlOf, createPkceVerifier, normaliseIssuer, pkceChallengeOf, webSha256 } from './pkce';
import { memorySecrets } from './testing-secrets';
import { createTokenStore } from './token-store';

const NOW = 1_700_000_000_000;
const hostTokens = { accessToken: 'acc', refreshToken: 'ref', idToken: null, expiresIn: 3600, tokenType: 'Bearer', scope: 'openid' };

/** The host bridge as the platform gives it: invoke and the event listener. */
function fakeHost() {
  const listeners = new Set<(p: unknown) => void>();
  let answer: { resolve: (v: unknown) => void; reject: (e: unknown) => void } | null = null;
  const calls: { command: string; args?: Record<string, unknown> }[] = [];
  const invoke = vi.fn(async (command: string, args?: Record<string, unknown>) => {
    calls.push({ command, args });
    if (command !== 'oauth_flow') return null;
    return new Promise((resolve, reject) => {
      answer = { resolve, reject };
    });
  });
  const listen = (_event: string, l: (p: unknown) => void) => {
    listeners.add(l);
    return () => listeners.delete(l);
  };
  return {
    auth: desktopAuthService({ invoke, listen }),
    calls,
    listeners,
    emit: (payload: unknown) => listeners.forEach((l) => l(payload)),
    answer: (v: unknown) => answer?.resolve(v),
    fail: (e: unknown) => answer?.reject(e),
    req: () => calls.find((c) => c.command === 'oauth_flow')?.args?.req as Record<string, unknown>,
  };
}

function session(over: { issuer?: string; clipboardOk?: boolean } = {}) {
  const host = fakeHost();
  const { secrets, values } = memorySecrets();
  const clock = { now: () => new Date(NOW) };
  const launchFailed = vi.fn();
  let counter = 0;
  // Each draw differs, so state and writer are told apart.
  const random = (n: number) => new Uint8Array(n).fill(counter++ % 60);
  const s = createBrowserSignIn({
    auth: host.auth,
    clipboard: { writeText: async () => ({ ok: over.clipboardOk ?? true }) },
    tokens: createTokenStore({ secrets, clock }),
    clock,
    sourceId: 'online',
    issuer: over.issuer ?? 'https://id.example/',
    lang: 'ar',
    theme: 'dark',
    onLaunchFailed: launchFailed,
    random,
    sha256: webSha256,
  });
  const outcomes: BrowserOutcome[] = [];
  const flowStarted = () => vi.waitFor(() => expect(host.req()).toBeDefined());
  return { host, s, values, outcomes, launchFailed, flowStarted, start: () => s.start((o) => void outcomes.push(o)) };
}

describe('PKCE pieces', () => {
  it('skips biased bytes when drawing the verifier', () => {
    const draws = [new Uint8Array(64).fill(255), new Uint8Array(64).fill(65)];
    expect(createPkceVerifier(() => draws.shift() ?? new Uint8Array(64))).toBe('~'.repeat(64));
  });

  it('makes the S256 challenge as base64url without padding', async () => {
    const verifier = createPkceVerifier((n) => new Uint8Array(n).map((_, i) => i * 3));
    const expected = createHash('sha256').update(verifier).digest('base64url');
    expect(await pkceChallengeOf(verifier, webSha256)).toBe(expected);
  });

  it('builds the authorize URL in form encoding without a doubled slash', () => {
    expect(authorizeUrlOf({ issuer: 'https://id.example/', challenge: 'C', state: 'S', lang: 'en', theme: 'light' })).toBe(
      'https://id.example/authorize?response_type=code&client_id=nivora-desktop&scope=openid+profile+email+nivora.sync+offline_access'
      + '&state=S&code_challenge=C&code_challenge_method=S256&ui_locales=en&theme=light',
    );
  });

  it.each([
    [' https://a.example/x/// ', 'https://a.example/x'],
    ['http://127.0.0.1:8080/', 'http://127.0.0.1:8080'],
    ['ftp://a.example', null],
    ['   ', null],
    ['not a url', null],
    [42, null],
  ])('normalises the issuer %j to %j', (value, expected) => {
    expect(normaliseIssuer(value)).toBe(expected);
  });
});

describe('desktop auth bridge', () => {
  it.each([
    ['canceled', 'cancelled'],
    ['timedOut', 'timeout'],
    ['stateMismatch', 'state_mismatch'],
    ['failed', 'internal'],
    ['network', 'io_error'],
    ['browserOpenFailed', 'no_handler'],
    ['bogus', 'internal'],
  ])('reports the host code %s as %s', (code, webCode) => {
    const e = toAuthError({ code, message: 'm', error: 'server_error', requestId: 'r1' });
    expect(e).toMatchObject({ code: webCode, message: 'm', error: 'server_error', requestId: 'r1' });
    expect(e.reason).toBe(code === 'bogus' ? 'internal' : code);
  });

  it('fills the request the host decodes with safe defaults', () => {
    expect(toOAuthFlowRequest({ lang: 'fr', theme: 'blue', timeoutMin: '5', state: 7 })).toEqual({
      authorizeUrl: '', tokenUrl: '', clientId: '', codeVerifier: '', state: '', issuer: '', lang: 'en', theme: 'light',
      timeoutMin: 5, lateGraceMin: NaN, inlinePage: { lang: 'en', dir: 'ltr' },
    });
  });
});

describe('createBrowserSignIn', () => {
  it('runs the flow, saves the tokens under its writer and reports ok', async () => {
    const t = session();
    const done = t.start();
    await t.flowStarted();
    const req = t.host.req();
    expect(req).toMatchObject({
      tokenUrl: 'https://id.example/token', clientId: 'nivora-desktop', issuer: 'https://id.example', lang: 'ar', theme: 'dark',
      timeoutMin: 5, lateGraceMin: 10, inlinePage: { lang: 'ar', dir: 'rtl' },
    });
    expect(String(req.state)).toHaveLength(43);
    expect(String(req.codeVerifier)).toHaveLength(64);
    expect(String(req.authorizeUrl)).toContain(`&state=${String(req.state)}&`);
    t.host.answer(hostTokens);
    await done;
    expect(t.outcomes).toEqual([{ type: 'ok' }]);
    const stored = JSON.parse(t.values.get('source.online.tokens') ?? '{}');
    expect(stored).toMatchObject({ accessToken: 'acc', refreshToken: 'ref', expiresAt: NOW + 3_600_000 });
    expect(stored.writer).toHaveLength(43);
    expect(stored.writer).not.toBe(req.state);
    expect(t.host.listeners.size).toBe(0);
  });

  it('keeps the link of its own flow only and tells when the browser did not open', async () => {
    const t = session({ clipboardOk: true });
    const done = t.start();
    await t.flowStarted();
    expect(await t.s.copyLink()).toBe(false);
    t.host.emit({ state: 'someone-else', url: 'https://evil.example', launched: false });
    expect(t.s.link()).toBeNull();
    t.host.emit({ state: t.host.req().state, url: 'https://id.example/authorize?x', launched: false });
    expect(t.s.link()).toBe('https://id.example/authorize?x');
    expect(t.launchFailed).toHaveBeenCalledTimes(1);
    expect(await t.s.copyLink()).toBe(true);
    t.host.fail({ code: 'timedOut', message: 'late' });
    await done;
    expect(t.outcomes).toEqual([{ type: 'browserTimeout' }]);
  });

  // The host's error codes, a result of the wrong shape, and what each reports.
  it.each<[string, (t: ReturnType<typeof session>) => void, BrowserOutcome]>([
    ['a cancel from elsewhere', (t) => t.host.fail({ code: 'canceled', message: 'x' }), { type: 'cancel' }],
    ['a token endpoint out of reach', (t) => t.host.fail({ code: 'network', message: 'x' }), { type: 'failed', failure: 'network', now: NOW }],
    ['a forged callback', (t) => t.host.fail({ code: 'stateMismatch', message: 'x' }), { type: 'failed', failure: 'server', now: NOW }],
    ['a command failure', (t) => t.host.fail(new Error('ipc')), { type: 'failed', failure: 'server', now: NOW }],
    ['a result that is not an object', (t) => t.host.answer('tokens'), { type: 'failed', failure: 'server', now: NOW }],
    ['tokens without a refresh token', (t) => t.host.answer({ ...hostTokens, refreshToken: '' }), { type: 'failed', failure: 'server', now: NOW }],
  ])('reports %s', async (_label, act, outcome) => {
    const t = session();
    const done = t.start();
    await t.flowStarted();
    act(t);
    await done;
    expect(t.outcomes).toEqual([outcome]);
    expect(t.values.has('source.online.tokens')).toBe(false);
  });

  it.each(['ftp://id.example', '   ', ''])('ends at once for the issuer %j without calling the host', async (issuer) => {
    const t = session({ issuer });
    await t.start();
    expect(t.outcomes).toEqual([{ type: 'failed', failure: 'server', now: NOW }]);
    expect(t.host.calls).toEqual([]);
  });

  it('cancels the host flow, reports nothing and drops tokens that arrive later', async () => {
    const t = session();
    const done = t.start();
    await t.flowStarted();
    t.s.cancel();
    expect(t.host.calls.map((c) => c.command)).toEqual(['oauth_flow', 'oauth_cancel']);
    t.host.answer(hostTokens);
    await done;
    expect(t.outcomes).toEqual([]);
    expect(t.values.has('source.online.tokens')).toBe(false);
  });
});
