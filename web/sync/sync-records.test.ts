import { describe, expect, it } from 'vitest';
import { classifyServerHealth, type HealthProbe } from './server-health';
import { AuthError, classifySyncError, HttpError, NetworkError, ParseError } from './sync-errors';
import { normaliseSyncInstant } from './sync-instant';
import { syncChangeSchema } from './wire-records';

describe('normaliseSyncInstant', () => {
  // Offsets, missing seconds and long fractions all mean one instant; text without a zone or a real date does not.
  it.each([
    ['2026-03-01T10:00:00.000Z', '2026-03-01T10:00:00.000Z'],
    ['2026-03-01T10:00Z', '2026-03-01T10:00:00.000Z'],
    ['2026-03-01T01:30:00+02:00', '2026-02-28T23:30:00.000Z'],
    ['2026-03-01T10:00:00.123456-0100', '2026-03-01T11:00:00.123Z'],
    ['2026-03-01T10:00:00', null],
    ['2026-03-01', null],
    ['2026-02-30T10:00:00Z', null],
    ['yesterday', null],
    ['0000-01-01T00:00:00+01:00', null],
  ])('%s → %s', (text, expected) => {
    expect(normaliseSyncInstant(text)).toBe(expected);
  });
});

const change = (over: Record<string, unknown>) => ({
  entity: 'task', id: 't1', op: 'put', data: { id: 't1', title: 'a' }, updatedAt: '2026-03-01T10:00:00.000Z', origin: 'dev_1', ...over,
});

describe('syncChangeSchema', () => {
  // The three rules of a received change, and instants that must be readable; an unknown entity is the applier's to ignore.
  it.each([
    ['a put without its row', { data: null }, 'data', 'a put carries the row'],
    ['a delete with a row', { op: 'delete' }, 'data', 'a delete carries null'],
    ['a task put without updatedAt', { updatedAt: '' }, 'updatedAt', 'a put of task carries its updated_at'],
    ['an updatedAt without a zone', { updatedAt: '2026-03-01 10:00:00' }, 'updatedAt', 'updatedAt is not an ISO instant'],
    ['a row updated_at that is no instant', { data: { id: 't1', updated_at: 'soon' } }, 'data.updated_at', 'updated_at is not an ISO instant'],
    ['a row updated_at that is a number', { data: { id: 't1', updated_at: 5 } }, 'data.updated_at', 'updated_at is not an ISO instant'],
  ])('refuses %s', (_label, over, path, message) => {
    const result = syncChangeSchema.safeParse(change(over));
    expect(result.success).toBe(false);
    expect(result.error?.issues.map((i) => [i.path.join('.'), i.message])).toContainEqual([path, message]);
  });

  it.each([
    ['a join put without updatedAt', { entity: 'task_list', id: 't1:l1', data: { task_id: 't1', list_id: 'l1' }, updatedAt: '' }],
    ['an event put without updatedAt', { entity: 'event', updatedAt: '' }],
    ['a delete without updatedAt', { op: 'delete', data: null, updatedAt: '' }],
    ['an entity this build does not know', { entity: 'future_thing', updatedAt: '' }],
  ])('accepts %s', (_label, over) => {
    expect(syncChangeSchema.safeParse(change(over)).success).toBe(true);
  });

  it('normalises the change and row instants to UTC with milliseconds', () => {
    const parsed = syncChangeSchema.parse(change({ updatedAt: '2026-03-01T12:00+02:00', data: { id: 't1', updated_at: '2026-03-01T10:00:00Z' } }));
    expect(parsed.updatedAt).toBe('2026-03-01T10:00:00.000Z');
    expect(parsed.data?.updated_at).toBe('2026-03-01T10:00:00.000Z');
  });
});

describe('classifyServerHealth', () => {
  const ok = (body: unknown, status = 200): HealthProbe => ({ kind: 'response', status, body: typeof body === 'string' ? body : JSON.stringify(body) });
  it.each<[string, HealthProbe, string]>([
    ['a network error', { kind: 'network-error' }, 'unreachable'],
    ['an accounts server', ok({ service: 'nivora-server', auth: 'accounts' }), 'nivora-accounts'],
    ['a public server', ok({ service: 'nivora-server', auth: 'public' }), 'nivora-public'],
    ['an api-key server', ok({ service: 'nivora-server', auth: 'api-key' }), 'nivora-public'],
    ['an older server saying none', ok({ service: 'nivora-server', auth: 'none' }), 'nivora-public'],
    ['an unknown auth mode', ok({ service: 'nivora-server', auth: 'sso' }), 'not-nivora'],
    ['auth that is not text', ok({ service: 'nivora-server', auth: 1 }), 'not-nivora'],
    ['another service', ok({ service: 'other', auth: 'public' }), 'not-nivora'],
    ['a JSON array', ok([{ service: 'nivora-server', auth: 'public' }]), 'not-nivora'],
    ['a page that is not JSON', ok('<html>'), 'not-nivora'],
    ['an error status', ok({ service: 'nivora-server', auth: 'public' }, 503), 'not-nivora'],
  ])('%s is %s', (_label, probe, expected) => {
    expect(classifyServerHealth(probe)).toBe(expected);
  });
});

describe('sync errors', () => {
  it.each<[string, Error, string, string, string]>([
    ['a time-out', new NetworkError('timeout'), 'sync network error (timeout)', 'network', 'network'],
    ['a refusal with its own kind', new HttpError(409, 'cursor_expired', 'r1'), 'sync http 409 cursor_expired', 'cursor_expired', 'http'],
    ['a plain refusal', new HttpError(500, 'boom', null), 'sync http 500 boom', 'http', 'http'],
    ['a refusal without a code', new HttpError(502, null, null), 'sync http 502', 'http', 'http'],
    ['an unreadable answer', new ParseError('/health'), 'sync parse error (/health)', 'parse', 'parse'],
    ['a refused sign-in', new AuthError('r2'), 'sync auth error', 'auth', 'auth'],
    ['anything else', new TypeError('x'), 'x', 'none', 'http'],
  ])('%s', (_label, error, message, kind, cause) => {
    expect(error.message).toBe(message);
    expect((error as { kind?: string }).kind ?? 'none').toBe(kind);
    expect(classifySyncError(error)).toBe(cause);
  });
});
