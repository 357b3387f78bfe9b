// Identifiers (Part 1.102): validity, generated ids from a UUID source, derived ids.

const ID_PATTERN = /^[A-Za-z0-9_.-]{1,64}$/;
const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

/** The error of a malformed id; a programming error at the call site, not a DomainError. */
export class InvalidIdError extends Error {
  readonly value: unknown;
  constructor(value: unknown) {
    super(`invalid id: ${JSON.stringify(value)}`);
    this.name = 'InvalidIdError';
    this.value = value;
  }
}

/** Type prefixes of generated ids. */
export type IdPrefix = 'task' | 'list' | 'project' | 'cmt' | 'att' | 'evt' | 'te' | 'tpl' | 'sl' | 'pc';

export const idPrefixes: readonly IdPrefix[] = Object.freeze([
  'task', 'list', 'project', 'cmt', 'att', 'evt', 'te', 'tpl', 'sl', 'pc',
]);

/** 1 to 64 characters of A-Z, a-z, 0-9, "_", "." and "-". */
export function isValidId(value: unknown): value is string {
  return typeof value === 'string' && ID_PATTERN.test(value);
}

export function assertId(value: unknown): string {
  if (!isValidId(value)) throw new InvalidIdError(value);
  return value;
}

/** True for a lower-case version-4 UUID text. */
export function isUuidV4(value: unknown): value is string {
  return typeof value === 'string' && UUID_V4.test(value);
}

/** "{prefix}_{uuid}"; the UUID must already be a lower-case version-4 UUID. */
export function composeId(prefix: string, uuid: string): string {
  const id = `${prefix}_${uuid}`;
  if (!isUuidV4(uuid) || !isValidId(id)) throw new InvalidIdError(id);
  return id;
}

/** A generator of fresh ids; commands and rules take one as an argument. */
export interface IdGenerator {
  next(prefix: IdPrefix): string;
}

/** Ids drawn from a UUID source (the platform's random UUID function), lower-cased first. */
export function createRandomIds(uuidSource: () => string): IdGenerator {
  return {
    next(prefix: IdPrefix): string {
      return composeId(prefix, String(uuidSource()).toLowerCase());
    },
  };
}

function derived(id: string): string {
  return assertId(id);
}

/** Ids derived from other ids; tag and dependency ids are derived by hashing (Part 1.107). */
export const derivedIds = Object.freeze({
  /** The time entry the migration to version 22 makes of a task's legacy spent time. */
  timeEntryImport: (taskId: string): string => derived(`te_imp_${taskId}`),
  /** A time entry of the sample data. */
  timeEntryDemo: (id: string): string => derived(`te_demo_${id}`),
});
