// The DomainError family: every store and command failure is one of these.

export class DomainError extends Error {
  readonly code: string;
  constructor(code: string, message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = 'DomainError';
    this.code = code;
  }
}

export class NotFoundError extends DomainError {
  readonly entity: string;
  readonly id: string;
  constructor(entity: string, id: string) {
    super('not_found', `${entity} ${id} not found`);
    this.name = 'NotFoundError';
    this.entity = entity;
    this.id = id;
  }
}

export class InvalidPatchError extends DomainError {
  readonly field: string;
  constructor(field: string) {
    super('invalid_patch', `field ${field} cannot be patched this way`);
    this.name = 'InvalidPatchError';
    this.field = field;
  }
}

export class MembershipError extends DomainError {
  constructor() {
    super('membership', 'A task must belong to at least one list');
    this.name = 'MembershipError';
  }
}

export class CycleError extends DomainError {
  readonly reason: string;
  constructor(reason: string) {
    super('cycle', `dependency ${reason}`);
    this.name = 'CycleError';
    this.reason = reason;
  }
}

export class DuplicateError extends DomainError {
  constructor() {
    super('duplicate', 'duplicate row');
    this.name = 'DuplicateError';
  }
}

export class ConflictError extends DomainError {
  readonly entity: string;
  readonly id: string;
  constructor(entity: string, id: string) {
    super('conflict', `${entity} ${id} already exists`);
    this.name = 'ConflictError';
    this.entity = entity;
    this.id = id;
  }
}

export class GuardMismatchError extends DomainError {
  readonly statementIndex: number;
  constructor(statementIndex: number) {
    super('guard_mismatch', `guard mismatch at statement ${statementIndex}`);
    this.name = 'GuardMismatchError';
    this.statementIndex = statementIndex;
  }
}

export type ConstraintCode = 'unique' | 'foreign_key' | 'check' | 'not_null' | 'constraint';

export class ConstraintError extends DomainError {
  declare readonly code: ConstraintCode;
  constructor(code: ConstraintCode, message: string) {
    super(code, message);
    this.name = 'ConstraintError';
  }
}

export class StorageError extends DomainError {
  /** `cause` is an own property only when one was given. */
  constructor(code: string, cause?: unknown) {
    super(code, `storage error: ${code}`, cause === undefined ? undefined : { cause });
    this.name = 'StorageError';
  }
}

export class UnsupportedError extends DomainError {
  readonly member: string;
  constructor(member: string) {
    super('unsupported', `${member} is not supported by this implementation`);
    this.name = 'UnsupportedError';
    this.member = member;
  }
}

export class BackupError extends DomainError {
  constructor(code: string) {
    super(code, `backup ${code}`);
    this.name = 'BackupError';
  }
}

export class ImportError extends DomainError {
  constructor(code: string) {
    super(code, `import ${code}`);
    this.name = 'ImportError';
  }
}

/** The account may only view the list the write touches; no retry passes until its role changes. */
export class ViewOnlyError extends DomainError {
  readonly listId: string;
  constructor(listId: string) {
    super('view_only', `list ${listId} is view-only for this account`);
    this.name = 'ViewOnlyError';
    this.listId = listId;
  }
}

/**
 * Codes by which the store refuses a batch for its data: retrying the same
 * writes can never succeed. Every other failure (storage, transport, internal)
 * may pass on a later try.
 */
export const refusalCodes: ReadonlySet<string> = new Set([
  'unique', 'foreign_key', 'check', 'not_null', 'constraint',
  'conflict', 'duplicate', 'guard_mismatch', 'not_found', 'invalid_patch', 'membership', 'cycle', 'view_only',
]);

/** True when the store refused the writes because their list is view-only for this account (also once it crossed windows). */
export function isViewOnly(error: unknown): boolean {
  return typeof error === 'object' && error !== null && (error as { code?: unknown }).code === 'view_only' && !(error instanceof StorageError);
}

/** True when the store refused the writes themselves; never for a `StorageError`. */
export function isRefusal(error: unknown): boolean {
  if (error instanceof StorageError || typeof error !== 'object' || error === null) return false;
  const code = (error as { code?: unknown }).code;
  return typeof code === 'string' && refusalCodes.has(code);
}
