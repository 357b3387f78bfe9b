import { describe, expect, it } from 'vitest';
import type { AccountRequest } from '../accounts/account-http';
import { aiSourceName, createCloudAiService } from './ai-service';

const answering = (status: number, body: unknown): AccountRequest => async () => ({ status, body });
const status = (patch: Record<string, unknown> = {}) => ({ available: true, limit: 50, used: 3, resetsAt: '2026-03-02T00:00:00Z', ...patch });

describe('cloud AI availability', () => {
  it('needs a source while no source can answer, and refreshing changes nothing', async () => {
    const service = createCloudAiService({ request: null, sourceName: null });
    await service.refresh();
    expect(service.get()).toEqual({ availability: 'needsSource', sourceName: null, quotaResetsAt: null });
  });

  // What the status route answers decides availability and the quota reset.
  it.each([
    ['an available source', answering(200, status()), 'available', null],
    ['a spent quota', answering(200, status({ limit: 3 })), 'available', '2026-03-02T00:00:00Z'],
    ['no limit', answering(200, status({ limit: null, used: 900 })), 'available', null],
    ['AI turned off at the source', answering(200, status({ available: false })), 'unavailable', null],
    ['a malformed answer', answering(200, { available: 'yes' }), 'unavailable', null],
    ['an error status', answering(404, status()), 'unavailable', null],
    ['a network failure', () => Promise.reject(new TypeError('offline')), 'unavailable', null],
  ])('reads %s', async (_label, request, availability, quotaResetsAt) => {
    const service = createCloudAiService({ request, sourceName: { key: 'app.online' } });
    expect(service.get().availability).toBe('unknown');
    await service.refresh();
    expect(service.get()).toEqual({ availability, sourceName: { key: 'app.online' }, quotaResetsAt });
  });

  it('keeps a known availability when a later refresh fails', async () => {
    let fail = false;
    const service = createCloudAiService({ sourceName: null, request: () => (fail ? Promise.reject(new Error('x')) : answering(200, status())('GET', '/api/ai/status')) });
    await service.refresh();
    fail = true;
    await service.refresh();
    expect(service.get().availability).toBe('available');
  });

  it('joins a refresh already running', async () => {
    let calls = 0;
    const service = createCloudAiService({ sourceName: null, request: () => { calls += 1; return answering(200, status())('GET', '/api/ai/status'); } });
    await Promise.all([service.refresh(), service.refresh()]);
    expect(calls).toBe(1);
  });

  it.each([
    ['a catalogue name', { key: 'app.online' }, 'T:app.online'],
    ['a server label', { text: 'Home server' }, 'Home server'],
    ['no source', null, null],
  ])('names %s', (_label, sourceName, expected) => {
    const state = { availability: 'available' as const, sourceName, quotaResetsAt: null };
    expect(aiSourceName(state, (k: string) => `T:${k}`)).toBe(expected);
  });
});
