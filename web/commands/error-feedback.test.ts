import { describe, expect, it } from 'vitest';
import { ConstraintError, DomainError, GuardMismatchError, isRefusal, StorageError } from '../core/errors';
import { CommandRefusedError, TaskCommandError } from './definitions';
import { classifyError, describeError, feedbackFromError } from './error-feedback';

const withStatus = (status: number) => Object.assign(new Error('http'), { status });

describe('classifyError', () => {
  // One row per rule, in the order they are tried.
  it.each([
    ['a refusal', new CommandRefusedError('name.empty'), 'refused'],
    ['a task command error', new TaskCommandError('notFound', 'task_x'), 'refused'],
    ['a guard mismatch', new GuardMismatchError(0), 'conflict'],
    ['a full disk', new DomainError('disk_full', 'disk full'), 'storage'],
    ['an invalid patch', new DomainError('invalid_patch', 'x'), 'refused'],
    ['an abort', Object.assign(new Error('stop'), { name: 'AbortError' }), 'unreachable'],
    ['an abort behind a cause', new Error('outer', { cause: Object.assign(new Error('i'), { name: 'AbortError' }) }), 'unreachable'],
    ['a fetch type error', new TypeError('Failed to fetch'), 'unreachable'],
    ['a timeout flag', { timedOut: true }, 'unreachable'],
    ['status 401', withStatus(401), 'credentials'],
    ['status 410', withStatus(410), 'notFound'],
    ['status 412', withStatus(412), 'conflict'],
    ['status 504', withStatus(504), 'unreachable'],
    ['status 503', withStatus(503), 'server'],
    ['a plain error', new Error('boom'), 'unknown'],
  ])('classifies %s', (_label, error, cause) => {
    expect(classifyError(error)).toBe(cause);
  });

  it('does not loop on an error that is its own cause', () => {
    const e = new Error('self') as Error & { cause?: unknown };
    e.cause = e;
    expect(classifyError(e)).toBe('unknown');
  });
});

describe('isRefusal', () => {
  // The stage, the runner and the feedback must agree: a refusal is never retried and never
  // shown as a storage problem; a storage failure is never dropped as refused.
  it.each([
    [new GuardMismatchError(0), true],
    [new ConstraintError('unique', 'x'), true],
    [new ConstraintError('not_null', 'x'), true],
    [new DomainError('not_found', 'x'), true],
    [new DomainError('membership', 'x'), true],
    [new StorageError('locked'), false],
    [new StorageError('disk_full'), false],
    [new StorageError('read_only'), false],
    [new StorageError('corrupt'), false],
    [new DomainError('io', 'x'), false],
    [new DomainError('internal', 'x'), false],
    [new DomainError('unsupported', 'x'), false],
  ])('agrees with the classified cause for %s', (error, refused) => {
    expect([isRefusal(error), ['refused', 'conflict', 'notFound'].includes(classifyError(error))]).toEqual([refused, refused]);
  });
});

describe('describeError', () => {
  const cyclic: Record<string, unknown> = {};
  cyclic.self = cyclic;
  it.each([
    ['nothing', undefined, null],
    ['a coded error', new DomainError('io', 'disk gone'), 'DomainError [io]: disk gone'],
    ['an error without a message', new Error(''), 'Error'],
    ['a string', 'plain', 'plain'],
    ['an object', { a: 1 }, '{"a":1}'],
    ['a cyclic object', cyclic, '[object Object]'],
  ])('describes %s', (_label, error, text) => {
    expect(describeError(error)).toBe(text);
  });
});

describe('feedbackFromError', () => {
  it('shows the key a refusal carries instead of the fallback', () => {
    const fb = feedbackFromError(new CommandRefusedError('name.empty', 'task.titleRequired'), {
      key: 'toast.saveFailed', params: { title: 'A' },
    });
    expect(fb).toMatchObject({ key: 'task.titleRequired', params: { title: 'A' }, cause: 'refused' });
  });

  it('uses the fallback for an error without a key', () => {
    expect(feedbackFromError(new Error('x'), { key: 'toast.saveFailed' })).toMatchObject({
      key: 'toast.saveFailed', params: {}, cause: 'unknown', details: 'Error: x',
    });
  });
});
