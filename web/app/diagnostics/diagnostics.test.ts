import { describe, expect, it, vi } from 'vitest';
import { createDiagnostics, type DiagnosticsHost } from './diagnostics';

const serverUrl = 'https://tasks.example';

function hostWith(over: Partial<DiagnosticsHost> = {}) {
  const host: DiagnosticsHost = {
    source: { kind: 'device', id: 'local' },
    facts: () => ({ platform: 'desktop', userAgent: 'Linux', language: 'en', theme: 'simple', mode: 'light', schema: 26 }),
    clock: { now: () => new Date(Date.UTC(2026, 11, 16)) },
    fetch: vi.fn(() => Promise.resolve(Response.json({ version: '1.4.0', schema: 3, supportEmail: 'ops@tasks.example' }))),
    clipboard: { writeText: vi.fn(() => Promise.resolve({ ok: true })) },
    opener: { openExternal: vi.fn(() => Promise.resolve()) },
    config: { SUPPORT_EMAIL: null },
    toastCopied: vi.fn(),
    raiseError: vi.fn(),
    logger: vi.fn(),
    ...over,
  };
  return { host, diagnostics: createDiagnostics(() => host) };
}

const server = { source: { kind: 'server' as const, id: 'srv_1' }, sourceUrl: () => serverUrl };

describe('server facts', () => {
  it('reads them from the server only, without credentials', async () => {
    const { host, diagnostics } = hostWith(server);
    expect(await diagnostics.refreshServerFacts()).toBe(true);
    expect(host.fetch).toHaveBeenCalledWith(`${serverUrl}/api/auth/config`, expect.objectContaining({ credentials: 'omit', cache: 'no-store' }));
    expect(diagnostics.serverFacts()).toEqual({ version: '1.4.0', schema: 3, supportEmail: 'ops@tasks.example' });
    expect(diagnostics.supportAddress()).toBe('ops@tasks.example');
  });

  it.each([
    ['a failed answer', () => Promise.resolve(new Response('', { status: 503 }))],
    ['an invalid version', () => Promise.resolve(Response.json({ version: 'one', schema: 3 }))],
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])('clears them and reports %s', async (_label, fetch) => {
    const { host, diagnostics } = hostWith({ ...server, fetch: vi.fn(fetch) });
    diagnostics.setServerFacts({ version: '1.0.0', schema: 1 });
    expect(await diagnostics.refreshServerFacts()).toBe(false);
    expect(diagnostics.serverFacts()).toBeNull();
    expect(host.raiseError).toHaveBeenCalledTimes(1);
    expect(host.logger).toHaveBeenCalledWith('[support] an uncaught error was caught', expect.any(Error));
  });
});

describe('copy', () => {
  it('adds the server version to the report of a server source', async () => {
    const { host, diagnostics } = hostWith(server);
    expect(await diagnostics.copy(diagnostics.text('boom'))).toBe(true);
    const copied = JSON.parse(vi.mocked(host.clipboard.writeText).mock.calls[0]?.[0] ?? '');
    expect(copied.serverVersion).toBe('1.4.0');
    expect(host.toastCopied).toHaveBeenCalled();
  });

  it('reports a refused clipboard and answers false', async () => {
    const { host, diagnostics } = hostWith({ clipboard: { writeText: () => Promise.resolve({ ok: false }) } });
    expect(await diagnostics.copy('{}')).toBe(false);
    expect(host.raiseError).toHaveBeenCalled();
    expect(host.toastCopied).not.toHaveBeenCalled();
  });
});

describe('email', () => {
  it('does nothing without a valid support address', async () => {
    const { host, diagnostics } = hostWith({ config: { SUPPORT_EMAIL: 'not an address' } });
    expect(await diagnostics.email('{}')).toBe(false);
    expect(host.opener.openExternal).not.toHaveBeenCalled();
    expect(host.raiseError).not.toHaveBeenCalled();
  });

  it('mails the report with its timestamp as id to the build address', async () => {
    const { host, diagnostics } = hostWith({ config: { SUPPORT_EMAIL: 'help@nivora.example' } });
    expect(await diagnostics.email('{"timestamp":"t1"}')).toBe(true);
    expect(vi.mocked(host.opener.openExternal).mock.calls[0]?.[0]).toMatch(/^mailto:help@nivora\.example\?subject=.*%C2%B7%20t1&body=/);
  });

  it('reports an opener that could not open the link', async () => {
    const { host, diagnostics } = hostWith({
      config: { SUPPORT_EMAIL: 'help@nivora.example' },
      opener: { openExternal: () => Promise.reject(Object.assign(new Error('x'), { code: 'no_handler' })) },
    });
    expect(await diagnostics.email('{}')).toBe(false);
    expect(host.raiseError).toHaveBeenCalled();
  });
});

describe('watchUnhandled', () => {
  it('listens once per window and stops when the last registration goes', () => {
    const target = new EventTarget();
    const { host, diagnostics } = hostWith();
    const stopA = diagnostics.watchUnhandled(target as unknown as Window);
    const stopB = diagnostics.watchUnhandled(target as unknown as Window);
    const fire = () => {
      const event = Object.assign(new Event('unhandledrejection', { cancelable: true }), { reason: new Error('at /secret/path') });
      target.dispatchEvent(event);
      return event;
    };
    expect(fire().defaultPrevented).toBe(true);
    expect(host.logger).toHaveBeenCalledTimes(1);
    stopA();
    stopA();
    fire();
    expect(host.logger).toHaveBeenCalledTimes(2);
    stopB();
    expect(fire().defaultPrevented).toBe(false);
    expect(host.logger).toHaveBeenCalledTimes(2);
  });
});
