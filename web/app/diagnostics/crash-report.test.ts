import { describe, expect, it } from 'vitest';
import { aboutLines, channelOf, resolveBuildInfo } from '../build/build-info';
import { crashDetails, crashReport, type ReportFacts } from './crash-report';

const env = { version: '2.0.0', client: 'Nivora Desktop', os: 'Linux', now: new Date(Date.UTC(2026, 11, 16, 4, 5, 6, 789)) };

describe('crashDetails', () => {
  it.each([
    ['a thrown string', 'boom', 'boom'],
    ['an empty error', new Error(''), 'Unknown error'],
    ['a named error', new RangeError('bad\nsecond line'), 'RangeError: bad'],
    ['a plain error', new Error('  spaced  '), 'spaced'],
    ['undefined', undefined, 'Unknown error'],
  ])('shows the message of %s', (_label, error, message) => {
    expect(crashDetails(error, null, env).message).toBe(message);
  });

  it('cuts the message to 300 characters', () => {
    expect(crashDetails(new Error('x'.repeat(400)), null, env).message).toHaveLength(300);
  });

  it('takes up to three frames, preferring the component stack, without hosts or queries', () => {
    const error = new Error('x');
    error.stack = 'Error: x\n  at a (https://h.example/a.js?v=1:1:2)';
    const info = { componentStack: '\n    at List (https://h.example/l.js?x=2:3:4)\n    at B\n    at C\n    at D' };
    expect(crashDetails(error, info, env).where).toBe('at List (/l.js:3:4) · at B · at C');
    expect(crashDetails(error, null, env).where).toBe('at a (/a.js:1:2)');
    expect(crashDetails('boom', null, env).where).toBe('-');
  });

  it('gives the version line and the time cut to seconds', () => {
    expect(crashDetails('x', null, env)).toMatchObject({ version: 'Nivora 2.0.0 · Nivora Desktop · Linux', time: '2026-12-16 04:05:06' });
  });
});

describe('crashReport', () => {
  const facts = (over: Partial<ReportFacts> = {}): ReportFacts => ({
    platform: 'desktop',
    userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15',
    language: 'en',
    theme: 'simple',
    mode: 'light',
    sourceKind: 'device',
    schema: 26,
    now: env.now,
    ...over,
  });

  it('has serverVersion only for a server source', () => {
    expect(JSON.parse(crashReport('x', facts()))).not.toHaveProperty('serverVersion');
    expect(JSON.parse(crashReport('x', facts({ sourceKind: 'server' })))).toHaveProperty('serverVersion', null);
  });

  it('lists its members in order with the redacted error', () => {
    const report = JSON.parse(crashReport(new Error('open /home/me/x failed'), facts()));
    expect(Object.keys(report)).toEqual([
      'version', 'channel', 'platform', 'os', 'browser', 'language', 'theme', 'source', 'schema', 'error', 'requestId', 'timestamp',
    ]);
    expect(report).toMatchObject({
      os: 'Linux', browser: 'Version/18.0', theme: 'simple · light', error: { name: 'Error', message: '‹redacted›' },
      timestamp: '2026-12-16T04:05:06.789Z',
    });
  });

  it('finds the request id of a failed answer', () => {
    const error = { status: 500, body: { request_id: '01HZX3V9K2M4N6P8Q0R2S4T6V8' } };
    expect(JSON.parse(crashReport(error, facts())).requestId).toBe('01HZX3V9K2M4N6P8Q0R2S4T6V8');
  });
});

describe('build information', () => {
  it.each([['2.1.0-beta.1', 'prerelease'], ['2.1.0', 'stable']])('gives %s the channel %s', (version, channel) => {
    expect(channelOf(version)).toBe(channel);
  });

  it('defaults to 2.0.0 without a build definition', () => {
    expect(resolveBuildInfo(undefined)).toEqual({ version: '2.0.0', date: null });
    expect(resolveBuildInfo({ version: '2.2.0', date: '2026-12-01' })).toEqual({ version: '2.2.0', date: '2026-12-01' });
  });

  it('writes the about lines of a server source with its version', () => {
    const t = (key: string, params?: Record<string, string>) => (params ? `${key}(${params.v})` : key);
    expect(aboutLines(t, { build: { version: '2.0.0', date: '2026-12-01' }, desktopSystem: 'linux', os: 'Linux', sourceKind: 'server', serverVersion: '1.4.0' }))
      .toBe('about.version(2.0.0 (2026-12-01))\nabout.channel.desktopLinux\nLinux\nsource.label: admin.ov.server\nadmin.ov.version 1.4.0');
  });
});
