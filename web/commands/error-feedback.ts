// Turns any failure into a cause, a message key and a details line.
import { isRefusal, isViewOnly } from '../core/errors';
import { CommandRefusedError, DependencyRefusedError, TaskCommandError, type Params } from './definitions';

export type ErrorCause =
  | 'refused' | 'notFound' | 'conflict' | 'storage' | 'unreachable' | 'credentials' | 'forbidden' | 'server' | 'unknown';

export const networkErrorNames: readonly string[] = Object.freeze([
  'AbortError', 'TimeoutError', 'NetworkError', 'HarnessNetworkDisabled',
]);

export const storageErrorKinds: Readonly<Record<string, ErrorCause>> = Object.freeze({
  not_found: 'notFound',
  conflict: 'conflict',
  guard_mismatch: 'conflict',
  duplicate: 'conflict',
  invalid_patch: 'refused',
  membership: 'refused',
  cycle: 'refused',
  view_only: 'refused',
});

export const storageFailureCodes: readonly string[] = Object.freeze([
  'foreign_keys_off', 'read_only', 'disk_full', 'locked', 'corrupt', 'io', 'unavailable', 'unsupported',
]);

export interface ErrorFeedback {
  readonly key: string;
  readonly params: Params;
  readonly cause: ErrorCause;
  readonly details: string | null;
}

type Loose = Record<string, unknown>;
const asObject = (value: unknown): Loose | null =>
  typeof value === 'object' && value !== null ? (value as Loose) : null;

function isNetworkFailure(error: unknown, seen: Set<unknown>): boolean {
  const e = asObject(error);
  if (!e || seen.has(e)) return false;
  seen.add(e);
  if (typeof e.name === 'string' && networkErrorNames.includes(e.name)) return true;
  if (error instanceof TypeError && e.status === undefined) return true;
  if (e.timeout === true || e.timedOut === true) return true;
  return isNetworkFailure(e.cause, seen);
}

function causeOfStatus(status: number): ErrorCause {
  if (status === 401) return 'credentials';
  if (status === 403) return 'forbidden';
  if (status === 404 || status === 410) return 'notFound';
  if (status === 409 || status === 412) return 'conflict';
  if (status === 0 || status === 408 || status === 504) return 'unreachable';
  if (status >= 500) return 'server';
  return 'unknown';
}

export function classifyError(error: unknown): ErrorCause {
  if (error instanceof CommandRefusedError || error instanceof TaskCommandError) return 'refused';
  const e = asObject(error);
  if (e && typeof e.code === 'string') {
    const kind = storageErrorKinds[e.code];
    if (kind) return kind;
    if (storageFailureCodes.includes(e.code)) return 'storage';
    // A broken table rule refuses the writes as surely as a guard does.
    if (isRefusal(error)) return 'refused';
  }
  if (isNetworkFailure(error, new Set())) return 'unreachable';
  if (e && typeof e.status === 'number') return causeOfStatus(e.status);
  return 'unknown';
}

export function describeError(error: unknown): string | null {
  if (error === null || error === undefined) return null;
  if (error instanceof Error) {
    const code = (error as Error & { code?: unknown }).code;
    const head = typeof code === 'string' ? `${error.name} [${code}]` : error.name;
    return error.message === '' ? head : `${head}: ${error.message}`;
  }
  if (typeof error === 'string') return error;
  try {
    const text = JSON.stringify(error);
    if (text !== undefined) return text;
  } catch {
    // Cyclic or otherwise unserialisable: fall back to its type tag.
  }
  return Object.prototype.toString.call(error);
}

export function feedbackFromError(error: unknown, fallback: { key: string; params?: Params }): ErrorFeedback {
  // A refused link names its own message too: a loop reads better than a generic failure.
  const refused = error instanceof CommandRefusedError || error instanceof DependencyRefusedError ? error : null;
  // A list turned view-only says so, whichever command hit it.
  const key = isViewOnly(error) ? 'save.readOnlyNow' : refused?.errorKey ? refused.errorKey : fallback.key;
  return { key, params: fallback.params ?? {}, cause: classifyError(error), details: describeError(error) };
}
