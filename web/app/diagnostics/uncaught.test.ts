import { describe, expect, it, vi } from 'vitest';
import { logUncaught, reportUncaught, sanitizeError } from './uncaught';

const errorWith = (message: string, name = 'Error') => Object.assign(new Error(message), { name });

describe('sanitizeError', () => {
  // Anything the user typed, a path, an address or a credential must never survive.
  it.each([
    ['a path', 'open /Users/x/y failed', '‹redacted›'],
    ['a quoted title', 'task "Tax return" missing', '‹redacted›'],
    ['a bearer token', 'Bearer abc.def rejected', '‹redacted›'],
    ['a password', 'password=hunter2', '‹redacted›'],
    ['a fetch failure', 'Failed to fetch', 'Failed to fetch'],
    ['a property of undefined', "Cannot read properties of undefined (reading 'token')", 'Cannot read properties of undefined (reading ‹redacted›)'],
  ])('redacts the message with %s', (_label, message, logged) => {
    expect(sanitizeError(errorWith(message)).message).toBe(logged);
  });

  it.each([
    ['QuotaExceededError', 'Error'],
    ['TypeError', 'TypeError'],
    ['DomainError', 'Error'],
  ])('keeps the name %s only when it is a standard one', (name, logged) => {
    expect(sanitizeError(errorWith('x', name)).name).toBe(logged);
  });

  it('reduces stack lines to their positions', () => {
    const error = errorWith('x');
    error.stack = 'Error: x\n    at open (/home/u/app.js:10:5)\n    at https://h.test/a.js?t=1:3\nnot a frame\n    at anonymous';
    expect(sanitizeError(error).stack).toBe('at ‹redacted›:10:5\nat ‹redacted›:3\nat ‹redacted›');
  });

  it('sanitises values that are not errors', () => {
    expect(sanitizeError('secret=1')).toEqual({ name: 'Error', message: '‹redacted›', stack: '' });
  });
});

describe('logUncaught', () => {
  it('logs only the redacted form, with a request id only when it is a ULID', () => {
    const logger = vi.fn();
    const error = errorWith('sync to https://me:pw@h.test failed');
    error.stack = 'Error: sync to https://me:pw@h.test failed\n    at f (/srv/a.js:1:2)';
    logUncaught('window', error, '01HZX3V9K2M4N6P8Q0R2S4T6V8', logger);
    logUncaught('window', error, 'not-a-ulid', logger);
    const [[first, logged], [second]] = logger.mock.calls as [[string, Error], [string]];
    expect(first).toBe('[window] an uncaught error was caught 01HZX3V9K2M4N6P8Q0R2S4T6V8');
    expect(second).toBe('[window] an uncaught error was caught');
    expect(logged.message).toBe('‹redacted›');
    expect(logged.stack).toBe('Error: ‹redacted›\nat ‹redacted›:1:2');
    expect(JSON.stringify(logger.mock.calls) + logged.stack).not.toMatch(/pw|h\.test|srv/);
  });

  it.each([['route', 'route'], ['panel', 'panel'], ['sync', 'background']])('reports the area %s as %s', (area, scope) => {
    const logger = vi.fn();
    reportUncaught(area, new Error('x'), logger);
    expect(logger.mock.calls[0]?.[0]).toBe(`[${scope}] an uncaught error was caught`);
  });
});
