import { describe, expect, it, vi } from 'vitest';
import { crashMailLink, originRestrictedFetch, supportAddress } from './support';

describe('supportAddress', () => {
  it.each([
    ['the build address for a device source', 'device', ' Help@Nivora.example ', null, 'Help@Nivora.example'],
    ['the server address for a server source', 'server', 'help@nivora.example', { version: '1.0.0', schema: 1, supportEmail: 'ops@srv.example' }, 'ops@srv.example'],
    ['none for a server without one', 'server', 'help@nivora.example', { version: '1.0.0', schema: 1 }, null],
    ['none for a malformed address', 'device', 'help@localhost', null, null],
    ['none without a build address', 'online', null, null, null],
  ])('gives %s', (_label, kind, configured, facts, address) => {
    expect(supportAddress(kind, { SUPPORT_EMAIL: configured }, facts)).toBe(address);
  });
});

it('encodes the subject and the whole report into the mail link', () => {
  expect(crashMailLink('a@b.example', '2.0.0', 'r1', '{"a": "x&y"}')).toBe(
    'mailto:a@b.example?subject=Nivora%202.0.0%20%E2%80%94%20crash%20report%20%C2%B7%20r1&body=%7B%22a%22%3A%20%22x%26y%22%7D',
  );
});

describe('originRestrictedFetch', () => {
  const ok = () => Promise.resolve(new Response('{}'));

  it('reaches only the origins of the current sources', async () => {
    const sources = ['https://srv.example/api'];
    const fetchFn = vi.fn(ok);
    const restricted = originRestrictedFetch(fetchFn, { sources: () => sources });
    await restricted.fetch('https://srv.example/api/auth/config');
    await expect(restricted.fetch('https://evil.example/x')).rejects.toMatchObject({
      name: 'NetworkNotAllowedError', message: 'request refused: host not configured', origin: 'https://evil.example',
    });
    sources.pop();
    expect(restricted.allows('https://srv.example/x')).toBe(false);
    await expect(restricted.fetch('javascript:alert(1)')).rejects.toMatchObject({ origin: 'invalid' });
    expect(fetchFn).toHaveBeenCalledTimes(1);
  });

  it('resolves relative addresses against the serving origin', () => {
    const restricted = originRestrictedFetch(ok, { sources: [], servingOrigin: 'https://app.example' });
    expect(restricted.allows('/api/x')).toBe(true);
  });

  // The manifest names a download, so a plain-http manifest counts as not configured.
  it.each([
    ['no address', null],
    ['an http address', 'http://www.nivora.example/releases/latest.json'],
    ['a file address', 'file:///tmp/latest.json'],
  ])('refuses the update manifest with %s', async (_label, url) => {
    const fetchFn = vi.fn(ok);
    const restricted = originRestrictedFetch(fetchFn, { sources: [], updateManifestUrl: url });
    await expect(restricted.checkForUpdates()).rejects.toMatchObject({ name: 'NetworkNotAllowedError', origin: 'unset' });
    expect(fetchFn).not.toHaveBeenCalled();
  });

  it('fetches an https manifest whatever the sources are', async () => {
    const fetchFn = vi.fn(ok);
    const url = 'https://www.nivora.example/releases/latest.json';
    await originRestrictedFetch(fetchFn, { sources: [], updateManifestUrl: url }).checkForUpdates({ cache: 'no-store' });
    expect(fetchFn).toHaveBeenCalledWith(url, { cache: 'no-store' });
  });
});
