import { describe, expect, it } from 'vitest';
import { insecureHttpOrigin, isLocalServerHost, parseServerAddress } from './server-address';

type Accepted = { url: string; scheme?: 'http' | 'https'; typedScheme?: boolean; local?: boolean; httpsFirst?: string | null };

// The scheme a person did not type, the host forms, ports, paths and the zero runs of IPv6.
const accepted: [string, Accepted][] = [
  ['example.com', { url: 'https://example.com', scheme: 'https', typedScheme: false, local: false, httpsFirst: null }],
  ['  Tasks.EXAMPLE.com/Team/  ', { url: 'https://tasks.example.com/Team', local: false }],
  ['example.com:443', { url: 'https://example.com' }],
  ['example.com:8443/api/', { url: 'https://example.com:8443/api' }],
  ['HTTP://example.com', { url: 'http://example.com', scheme: 'http', typedScheme: true, local: false, httpsFirst: null }],
  ['https://localhost', { url: 'https://localhost', typedScheme: true, local: true, httpsFirst: null }],
  ['localhost:80', { url: 'http://localhost', scheme: 'http', local: true, httpsFirst: 'https://localhost:80' }],
  ['localhost:443', { url: 'http://localhost:443', httpsFirst: 'https://localhost' }],
  ['nas.local', { url: 'http://nas.local', local: true, httpsFirst: 'https://nas.local' }],
  ['192.168.1.10:8080', { url: 'http://192.168.1.10:8080', local: true, httpsFirst: 'https://192.168.1.10:8080' }],
  ['8.8.8.8', { url: 'https://8.8.8.8', local: false, httpsFirst: null }],
  ['[0:0:0:0:0:0:0:1]:8080', { url: 'http://[::1]:8080', local: true, httpsFirst: 'https://[::1]:8080' }],
  ['[FE80::1]', { url: 'https://[fe80::1]', local: false }],
  ['[fd00::1]', { url: 'http://[fd00::1]', local: true }],
  ['[::]', { url: 'https://[::]', local: false }],
  ['[::ffff:127.0.0.1]', { url: 'http://[::ffff:7f00:1]', local: true }],
  ['[1:0:0:2:0:0:0:3]', { url: 'https://[1:0:0:2::3]' }],
  ['[0:0:1:0:0:1:0:0]', { url: 'https://[::1:0:0:1:0:0]' }],
  ['[1:0:2:0:3:0:4:0]', { url: 'https://[1:0:2:0:3:0:4:0]' }],
  ['https://example.com:0443', { url: 'https://example.com' }],
  ['nas', { url: 'https://nas', local: false }],
  ['bücher.example', { url: 'https://xn--bcher-kva.example' }],
  // The same name typed decomposed is the same host after NFC.
  ['bu\u0308cher.example', { url: 'https://xn--bcher-kva.example' }],
  ['example.com///', { url: 'https://example.com' }],
  ['0.0.0.0', { url: 'https://0.0.0.0' }],
];

// Credentials, queries and fragments, foreign schemes, bad numbers and labels.
const refused: [string, string, 'empty' | 'invalid'][] = [
  ['an empty text', '', 'empty'],
  ['blanks', '   \t ', 'empty'],
  ['a user part', 'ana@example.com', 'invalid'],
  ['a query', 'example.com?x=1', 'invalid'],
  ['a fragment', 'example.com#top', 'invalid'],
  ['a backslash', 'example.com\\x', 'invalid'],
  ['a blank inside', 'exa mple.com', 'invalid'],
  ['an ftp scheme', 'ftp://example.com', 'invalid'],
  ['an IPv4 group with a leading zero', '192.168.01.1', 'invalid'],
  ['an IPv4 group over 255', '999.1.1.1', 'invalid'],
  ['two gaps in IPv6', '[1::2::3]', 'invalid'],
  ['bare IPv4 in brackets', '[1.2.3.4]', 'invalid'],
  ['IPv4 before the gap', '[::1.2.3.4:5]', 'invalid'],
  ['eight words and a gap', '[1:2:3:4::5:6:7:8]', 'invalid'],
  ['port 0', 'example.com:0', 'invalid'],
  ['port 65536', 'example.com:65536', 'invalid'],
  ['a six-digit port', 'example.com:123456', 'invalid'],
  ['an underscore', 'my_server.example', 'invalid'],
  ['a trailing dot', 'example.com.', 'invalid'],
  ['an empty label', 'example..com', 'invalid'],
  ['a label starting with a hyphen', '-x.example', 'invalid'],
  ['a 64-character label', `${'a'.repeat(64)}.example`, 'invalid'],
  ['a double slash in the path', 'example.com/a//b', 'invalid'],
  ['a lone high surrogate', 'ex\uD800ample.com', 'invalid'],
  ['a lone low surrogate', '\uDC00.example', 'invalid'],
  ['100 kB of text', 'a'.repeat(100_000), 'invalid'],
  ['a port without digits', 'example.com:', 'invalid'],
  ['an unclosed bracket', '[::1', 'invalid'],
];

describe('parseServerAddress', () => {
  it.each(accepted)('accepts %s', (text, expected) => {
    expect(parseServerAddress(text)).toMatchObject({ ok: true, ...expected });
  });

  it.each(refused)('refuses %s', (_label, text, reason) => {
    expect(parseServerAddress(text)).toEqual({ ok: false, reason });
  });

  it('keeps a well-formed pair of surrogates in a name', () => {
    expect(parseServerAddress('\u{1F600}.example')).toMatchObject({ ok: true, url: 'https://xn--e28h.example' });
  });
});

describe('isLocalServerHost', () => {
  it.each([
    ['localhost', true], ['app.localhost', true], ['printer.local', true], ['10.0.0.1', true], ['127.0.0.1', true],
    ['172.16.0.1', true], ['172.31.255.1', true], ['172.32.0.1', false], ['192.168.0.1', true], ['169.254.1.1', true],
    ['11.0.0.1', false], ['[::1]', true], ['[fc00::1]', true], ['[fe80::1]', false], ['[::ffff:a00:1]', true],
    ['[::ffff:808:808]', false], ['example.com', false], ['localhost.example', false],
  ])('%s is local: %s', (host, local) => {
    expect(isLocalServerHost(host)).toBe(local);
  });
});

describe('insecureHttpOrigin', () => {
  it.each([
    ['http://127.0.0.1:8080', null],
    ['http://[::1]:9000/x', null],
    ['http://[::ffff:127.0.0.1]', null],
    ['http://localhost.', null],
    ['http://dev.localhost', null],
    ['http://192.168.1.5:8080/nivora', 'http://192.168.1.5:8080'],
    ['http://tasks.example.com', 'http://tasks.example.com'],
    ['https://tasks.example.com', null],
    ['', null],
    ['not a url', null],
  ])('%s gives %s', (url, origin) => {
    expect(insecureHttpOrigin(url)).toBe(origin);
  });
});
