// The failures of the sharing client and of the sharing page's transport, by kind.

export type SharingErrorKind = 'offline' | 'duplicate' | 'emailUnverified' | 'readOnly' | 'notFound' | 'failed';
export type SharingPageErrorKind = 'offline' | 'notFound' | 'throttled' | 'failed';

export class SharingError extends Error {
  readonly kind: SharingErrorKind;
  constructor(kind: SharingErrorKind) {
    super(`sharing: ${kind}`);
    this.name = 'SharingError';
    this.kind = kind;
  }
}

export class SharingPageError extends Error {
  readonly kind: SharingPageErrorKind;
  constructor(kind: SharingPageErrorKind) {
    super(`sharing page: ${kind}`);
    this.name = 'SharingPageError';
    this.kind = kind;
  }
}

/** The `error` code of an answer's body, when it has one. */
export function errorCodeOf(body: unknown): string | null {
  if (typeof body !== 'object' || body === null) return null;
  const code = (body as Record<string, unknown>).error;
  return typeof code === 'string' ? code : null;
}
