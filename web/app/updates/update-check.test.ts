import { describe, expect, it, vi } from 'vitest';
import { defaultBuildConfig } from '../build/build-config';
import { originRestrictedFetch } from '../diagnostics/support';
import {
  checkForUpdates, compareSemver, createAppLinks, openExternalLink, parseUpdateManifest, runUpdateCheck, siteUrl, userGuideUrl,
  UPDATE_CHECK_TIMEOUT_MS, whatsNewLink, type UpdateState,
} from './update-check';

describe('compareSemver', () => {
  // Pre-release order is where hand-written comparisons go wrong.
  it.each([
    ['a release above its candidate', '1.2.0', '1.2.0-rc.2', 1],
    ['rc.10 above rc.9', '1.2.0-rc.10', '1.2.0-rc.9', 1],
    ['text above a number', '1.2.0-rc.1', '1.2.0-2', 1],
    ['build metadata ignored', '1.2.0+build.7', '1.2.0', 0],
    ['more identifiers above fewer', '1.2.0-rc.1.1', '1.2.0-rc.1', 1],
    ['minor by number', '1.10.0', '1.9.9', 1],
    ['a patch below', '1.2.3', '1.2.4', -1],
    ['a non-version', '1.2', '1.2.0', null],
  ])('orders %s', (_label, a, b, order) => {
    expect(compareSemver(a, b)).toBe(order);
  });
});

describe('parseUpdateManifest', () => {
  it.each([
    ['an ftp download', { version: '9.0.0', url: 'ftp://x' }, null],
    ['an http download', { version: '9.0.0', url: 'http://dl.example/n.tar' }, null],
    ['a bad version', { version: 'nine', url: 'https://dl.example/n' }, null],
    ['releaseNotes only', { version: ' 9.0.0 ', url: 'https://dl.example/n', releaseNotes: 'https://n.example/9' }, { version: '9.0.0', url: 'https://dl.example/n', notesUrl: 'https://n.example/9' }],
    ['a notes link that is not http', { version: '9.0.0', url: 'https://dl.example/n', notesUrl: 'javascript:x' }, { version: '9.0.0', url: 'https://dl.example/n', notesUrl: null }],
  ])('reads %s', (_label, value, manifest) => {
    expect(parseUpdateManifest(value)).toEqual(manifest);
  });
});

const manifestUrl = 'https://www.nivora.example/releases/latest.json';
const serving = (answer: () => Promise<Response>, url: string | null = manifestUrl) =>
  originRestrictedFetch(vi.fn(answer), { sources: [], updateManifestUrl: url });

describe('checkForUpdates', () => {
  it.each([
    ['a newer version', () => Promise.resolve(Response.json({ version: '2.1.0', url: 'https://dl.example/n' })), { status: 'available' }],
    ['the same version', () => Promise.resolve(Response.json({ version: '2.0.0', url: 'https://dl.example/n' })), { status: 'current' }],
    ['a newer version with an ftp url', () => Promise.resolve(Response.json({ version: '3.0.0', url: 'ftp://x' })), { status: 'failed', reason: 'invalid' }],
    ['a body that is not JSON', () => Promise.resolve(new Response('<html>')), { status: 'failed', reason: 'invalid' }],
    ['a 404', () => Promise.resolve(new Response('', { status: 404 })), { status: 'failed', reason: 'http' }],
    ['no network', () => Promise.reject(new TypeError('Failed to fetch')), { status: 'failed', reason: 'offline' }],
  ])('answers %s', async (_label, answer, result) => {
    expect(await checkForUpdates(serving(answer), '2.0.0')).toMatchObject(result);
  });

  it('fails with "unset" when the build configures no manifest', async () => {
    const restricted = serving(() => Promise.resolve(new Response('{}')), defaultBuildConfig.UPDATE_MANIFEST_URL);
    expect(await checkForUpdates(restricted, '2.0.0')).toEqual({ status: 'failed', reason: 'unset' });
  });
});

describe('checkForUpdates limits', () => {
  const stalled = () => new ReadableStream<Uint8Array>({ start: (c) => c.enqueue(new TextEncoder().encode('{"version":')) });
  // A server that never answers, or answers and then stalls, must not keep the check going.
  it.each([
    ['a request that never answers', () => new Promise<Response>(() => undefined)],
    ['a body that stops half way', () => Promise.resolve(new Response(stalled()))],
  ])('fails as offline after its time for %s', async (_label, answer) => {
    vi.useFakeTimers();
    try {
      const result = checkForUpdates(serving(answer), '2.0.0', { timeoutMs: 1000, maxBytes: 1024 });
      await vi.advanceTimersByTimeAsync(1000);
      await expect(result).resolves.toEqual({ status: 'failed', reason: 'offline' });
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['a declared length', () => Promise.resolve(Response.json({ version: '2.1.0', url: 'https://dl.example/n' }, { headers: { 'content-length': '5000' } }))],
    ['a streamed body', () => Promise.resolve(new Response(JSON.stringify({ version: '2.1.0', url: 'https://dl.example/n', pad: 'x'.repeat(5000) })))],
  ])('refuses a body over its size by %s', async (_label, answer) => {
    expect(await checkForUpdates(serving(answer), '2.0.0', { timeoutMs: 1000, maxBytes: 1024 })).toEqual({ status: 'failed', reason: 'invalid' });
  });
});

describe('runUpdateCheck', () => {
  function appWith(answer: () => Promise<Response>) {
    let state: { setUpdate?: UpdateState } = {};
    const app = {
      ui: { get: () => state, patch: (p: { setUpdate: UpdateState }) => void (state = { ...state, ...p }) },
      appLinks: createAppLinks({ ...defaultBuildConfig, WHATS_NEW_URL: null }, { version: '2.0.0', date: null }),
      restrictedFetch: serving(answer),
    };
    return { app, state: () => state.setUpdate };
  }

  it('ends in "failed" when the server never answers', async () => {
    vi.useFakeTimers();
    try {
      const { app, state } = appWith(() => new Promise<Response>(() => undefined));
      const run = runUpdateCheck(app);
      await vi.advanceTimersByTimeAsync(UPDATE_CHECK_TIMEOUT_MS);
      await run;
      expect(state()).toBe('failed');
    } finally {
      vi.useRealTimers();
    }
  });

  it('runs one check when pressed twice and keeps the manifest', async () => {
    const fetchAnswer = vi.fn(() => Promise.resolve(Response.json({ version: '2.1.0', url: 'https://dl.example/n', releaseNotes: 'https://n.example/' })));
    const { app, state } = appWith(fetchAnswer);
    await Promise.all([runUpdateCheck(app), runUpdateCheck(app)]);
    expect(fetchAnswer).toHaveBeenCalledTimes(1);
    expect(state()).toBe('available');
    expect(whatsNewLink(app.appLinks)).toBe('https://n.example/');
  });
});

it.each([
  ['English', 'en', 'https://www.nivora.example/docs/guide/'],
  ['Arabic', 'ar', 'https://www.nivora.example/docs/ar/guide/'],
])('builds the %s guide address', (_label, lang, url) => {
  expect(userGuideUrl('https://www.nivora.example/help/', lang)).toBe(url);
  expect(userGuideUrl('ftp://x', lang)).toBeNull();
});

it.each([
  ['the product', false, 'https://www.nivora.example/'],
  ['the maker', true, 'https://www.maker.example/'],
])('finds the web site of %s in the build configuration', (_label, company, url) => {
  const config = { ...defaultBuildConfig, WEBSITE_URL: 'https://www.nivora.example/', COMPANY_URL: 'https://www.maker.example/' };
  expect(siteUrl(config, company)).toBe(url);
  expect(siteUrl({ ...config, WEBSITE_URL: 'javascript:alert(1)', COMPANY_URL: null }, company)).toBeNull();
});

describe('openExternalLink', () => {
  it('offers a retry that opens the link again when it cannot be opened', async () => {
    const openExternal = vi.fn().mockRejectedValueOnce(new Error('no handler')).mockResolvedValueOnce(undefined);
    const raise = vi.fn();
    expect(await openExternalLink({ opener: { openExternal }, raise }, 'https://a.example/')).toBe(false);
    expect(raise).toHaveBeenCalledWith(expect.objectContaining({ kind: 'transient', key: 'admin.err.generic', group: 'about.action' }));
    raise.mock.calls[0]?.[0].retry();
    expect(openExternal).toHaveBeenCalledTimes(2);
  });
});
