// The failures of the sync client, each with the kind the engine acts on.

export const syncErrorCodes = Object.freeze(['cursor_expired', 'share_ended', 'read_only'] as const);
export type SyncErrorCode = (typeof syncErrorCodes)[number];
export type SyncErrorKind = 'network' | 'http' | 'parse' | 'auth' | SyncErrorCode;
export type SyncCause = 'network' | 'http' | 'parse' | 'auth';
export type NetworkReason = 'timeout' | 'fetch' | 'refresh';

export class SyncError extends Error {
  readonly kind: SyncErrorKind;
  constructor(kind: SyncErrorKind, message: string) {
    super(message);
    this.name = 'SyncError';
    this.kind = kind;
  }
}

export class NetworkError extends SyncError {
  readonly reason: NetworkReason;
  constructor(reason: NetworkReason) {
    super('network', `sync network error (${reason})`);
    this.name = 'NetworkError';
    this.reason = reason;
  }
}

const isSyncErrorCode = (code: string | null): code is SyncErrorCode => (syncErrorCodes as readonly (string | null)[]).includes(code);

export class HttpError extends SyncError {
  readonly status: number;
  readonly code: string | null;
  readonly requestId: string | null;
  constructor(status: number, code: string | null, requestId: string | null) {
    super(isSyncErrorCode(code) ? code : 'http', code === null ? `sync http ${status}` : `sync http ${status} ${code}`);
    this.name = 'HttpError';
    this.status = status;
    this.code = code;
    this.requestId = requestId;
  }
}

export class ParseError extends SyncError {
  readonly path: string;
  constructor(path: string) {
    super('parse', `sync parse error (${path})`);
    this.name = 'ParseError';
    this.path = path;
  }
}

export class AuthError extends SyncError {
  readonly requestId: string | null;
  constructor(requestId: string | null = null) {
    super('auth', 'sync auth error');
    this.name = 'AuthError';
    this.requestId = requestId;
  }
}

/** The status cause of anything a sync call threw; what is not a sync failure counts as a refused request. */
export function classifySyncError(error: unknown): SyncCause {
  if (!(error instanceof SyncError)) return 'http';
  const kind = error.kind;
  return kind === 'network' || kind === 'parse' || kind === 'auth' ? kind : 'http';
}
