import { describe, expect, it } from 'vitest';
import {
  BackupError,
  ConflictError,
  ConstraintError,
  CycleError,
  DomainError,
  DuplicateError,
  GuardMismatchError,
  ImportError,
  InvalidPatchError,
  MembershipError,
  NotFoundError,
  StorageError,
  UnsupportedError,
} from './errors';

describe('DomainError family', () => {
  it.each([
    [new DomainError('x', 'y'), 'DomainError', 'x', 'y'],
    [new NotFoundError('task', 't1'), 'NotFoundError', 'not_found', 'task t1 not found'],
    [new InvalidPatchError('dueTime'), 'InvalidPatchError', 'invalid_patch', 'field dueTime cannot be patched this way'],
    [new MembershipError(), 'MembershipError', 'membership', 'A task must belong to at least one list'],
    [new CycleError('would loop'), 'CycleError', 'cycle', 'dependency would loop'],
    [new DuplicateError(), 'DuplicateError', 'duplicate', 'duplicate row'],
    [new ConflictError('tag', 'tg_1'), 'ConflictError', 'conflict', 'tag tg_1 already exists'],
    [new GuardMismatchError(3), 'GuardMismatchError', 'guard_mismatch', 'guard mismatch at statement 3'],
    [new ConstraintError('unique', 'UNIQUE failed'), 'ConstraintError', 'unique', 'UNIQUE failed'],
    [new StorageError('busy'), 'StorageError', 'busy', 'storage error: busy'],
    [new UnsupportedError('repos.x'), 'UnsupportedError', 'unsupported', 'repos.x is not supported by this implementation'],
    [new BackupError('bad_format'), 'BackupError', 'bad_format', 'backup bad_format'],
    [new ImportError('no_folder'), 'ImportError', 'no_folder', 'import no_folder'],
  ])('%s', (error, name, code, message) => {
    expect(error).toBeInstanceOf(DomainError);
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe(name);
    expect(error.code).toBe(code);
    expect(error.message).toBe(message);
  });

  it('keeps the extra fields', () => {
    const nf = new NotFoundError('list', 'l1');
    expect([nf.entity, nf.id]).toEqual(['list', 'l1']);
    expect(new InvalidPatchError('parentId').field).toBe('parentId');
    expect(new CycleError('r').reason).toBe('r');
    expect(new GuardMismatchError(0).statementIndex).toBe(0);
    expect(new UnsupportedError('m').member).toBe('m');
    const c = new ConflictError('task', 't');
    expect([c.entity, c.id]).toEqual(['task', 't']);
  });

  it('StorageError carries its cause only when given', () => {
    const cause = new Error('io');
    expect(new StorageError('io', cause).cause).toBe(cause);
    expect(Object.prototype.hasOwnProperty.call(new StorageError('io'), 'cause')).toBe(false);
  });

  it('subclasses are told apart by instanceof', () => {
    expect(new NotFoundError('a', 'b')).not.toBeInstanceOf(ConflictError);
  });
});
