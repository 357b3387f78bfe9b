// Failures as the user sees them: message keys for a title and a body, their
// parameters, a cause class and the technical details diagnostics keep.

export type Copy = { readonly title?: string; readonly body: string };
export type ErrorCause = 'credentials' | 'forbidden' | 'notFound' | 'conflict' | 'server' | 'unreachable' | 'unknown';
export type ClientFailure = 'network' | 'timeout' | 'notNivora' | 'duplicate' | 'cancelled';
export type ErrorDetails = { readonly code: string | null; readonly status: number | null; readonly requestId: string | null };
export type UiError = {
  readonly copy: Copy;
  readonly params: { readonly n: number } | null;
  readonly cause: ErrorCause;
  readonly definitive: boolean;
  readonly details: ErrorDetails;
};
export type ErrorContext =
  | 'app' | 'signIn' | 'signUp' | 'twoStep' | 'account' | 'recovery' | 'profile' | 'sessions' | 'source'
  | 'sync' | 'shareJoin' | 'shareAccept' | 'shareInvite' | 'serverPage';

const body = (key: string): Copy => Object.freeze({ body: key });
const titled = (title: string, key: string): Copy => Object.freeze({ title, body: key });

export const genericCopy = body('admin.err.generic');
export const serverErrorCopy = body('auth.serverError');

const ownCopies: Readonly<Record<string, Copy>> = {
  invalid_grant: body('auth.error'),
  invalid_credentials: body('auth.error'),
  unauthorized: body('auth.sessionExpired'),
  invalid_token: body('auth.sessionExpired'),
  invalid_refresh: body('auth.sessionExpired'),
  invalid_mfa_token: body('auth.mfaExpired'),
  invalid_password: body('acct.x.wrongPassword'),
  invalid_passkey: body('auth.passkeyFailed'),
  account_disabled: titled('auth.disabledTitle', 'auth.disabled'),
  signups_disabled: body('auth.signupsClosed'),
  email_unverified: body('share.x.verifyEmailFirst'),
  email_taken: body('auth.err.emailUsed'),
  username_taken: body('admin.err.usernameTaken'),
  link_expired: body('mail.land.expired.title'),
  link_used: body('mail.land.used.title'),
  locked: titled('auth.throttledTitle', 'auth.throttled'),
  ai_failed: body('ai.error'),
  ai_provider_unavailable: body('ai.error'),
  ai_unavailable: body('ai.error'),
  server_error: serverErrorCopy,
  store_unavailable: serverErrorCopy,
  store_error: serverErrorCopy,
  invalid_code: body('auth.mfaInvalid'),
  invalid_client: titled('ext.err.title', 'ext.err.client'),
};

const genericCodes = [
  'invalid_body', 'title_required', 'listId_and_title_required', 'name_required', 'body_required', 'invalid_email',
  'weak_password', 'password_too_long', 'invalid_username', 'totp_not_started', 'verification_failed', 'invalid_backup',
  'invalid', 'cannot_shift', 'not_renewable', 'code_invalidated', 'label_required', 'confirmation_mismatch',
  'invalid_request', 'unsupported_grant_type', 'forbidden', 'read_only', 'share_ended', 'invite_email_mismatch',
  'not_found', 'user_not_found', 'not_invited', 'link_invalid', 'already_member', 'already_invited',
  'cannot_modify_owner', 'code_exhausted', 'last_admin', 'cannot_delete_self', 'cannot_disable_self', 'conflict',
  'type_mismatch', 'would_overlap', 'cursor_expired', 'mail_not_configured', 'no_email', 'webhooks_disabled',
  'builtin_client', 'not_confidential', 'totp_already_enabled', 'totp_not_enabled', 'expired', 'body_too_large',
  'invalid_role', 'resend_cooldown', 'ai_quota',
];

/** Every server code the program knows, with its copy. */
export const serverErrorCopies: Readonly<Record<string, Copy>> = Object.freeze({
  ...Object.fromEntries(genericCodes.map((c) => [c, genericCopy])),
  ...ownCopies,
});

export const clientErrorCopy: Readonly<Record<ClientFailure, Copy>> = Object.freeze({
  network: titled('auth.networkTitle', 'auth.networkBody'),
  timeout: titled('auth.networkTitle', 'auth.networkBody'),
  notNivora: body('src.err.notNivora'),
  duplicate: body('src.err.duplicate'),
  cancelled: titled('ext.loop.cancelledTitle', 'ext.loop.cancelled'),
});

type ContextRules = {
  readonly codes?: Readonly<Record<string, Copy>>;
  readonly statuses?: Readonly<Record<number, Copy>>;
  readonly client?: Partial<Record<ClientFailure, Copy>>;
  readonly fallback?: Copy;
};

const sessionsError = body('acct.x.sessionsError');
const unreachable = body('src.err.unreachable');
const syncError = titled('src.sync.errorTitle', 'src.sync.errorBody');
const joinFailed = body('share.x.joinFailed');

export const errorContexts: Readonly<Record<ErrorContext, ContextRules>> = Object.freeze({
  app: {},
  signIn: {},
  signUp: {},
  twoStep: {},
  account: {},
  recovery: { codes: { invalid_code: body('auth.recoveryInvalid') } },
  profile: { codes: { email_taken: body('admin.err.exists') } },
  sessions: { client: { network: sessionsError, timeout: sessionsError }, statuses: { 500: sessionsError }, fallback: sessionsError },
  source: { client: { network: unreachable, timeout: unreachable }, statuses: { 500: unreachable } },
  sync: { client: { network: syncError, timeout: syncError }, statuses: { 500: syncError } },
  shareJoin: { statuses: { 404: joinFailed, 409: joinFailed, 410: joinFailed } },
  shareAccept: { fallback: body('share.x.acceptFailed') },
  shareInvite: { codes: { already_invited: body('share.x.inviteDuplicate') }, fallback: body('share.x.inviteFailed') },
  serverPage: {
    codes: { invalid_credentials: titled('ext.err.title', 'ext.err.credentials') },
    client: { network: titled('ext.err.network.title', 'ext.err.network') },
    fallback: titled('ext.err.title', 'ext.err.generic'),
  },
});

const CODE = /^[a-z][a-z0-9_]{0,63}$/;
const REQUEST_ID = /^[0-9A-Za-z]{1,64}$/;
const ULID = /^[0-7][0-9A-HJKMNP-TV-Z]{25}$/;

export const isUlid = (value: unknown): value is string => typeof value === 'string' && ULID.test(value);
const known = (code: string) => Object.hasOwn(serverErrorCopies, code);
const rulesOf = (context: string): ContextRules =>
  Object.hasOwn(errorContexts, context) ? errorContexts[context as ErrorContext] : {};

export function copyFor(code: string | null | undefined, status: number, context: ErrorContext | string = 'app'): Copy {
  const rules = rulesOf(context);
  const c = code ?? '';
  if (known(c) && rules.codes && Object.hasOwn(rules.codes, c)) return rules.codes[c] as Copy;
  const statusKey = status >= 500 ? 500 : status;
  const byStatus = rules.statuses?.[statusKey];
  if (byStatus) return byStatus;
  const base = known(c) ? (serverErrorCopies[c] as Copy) : status >= 500 ? serverErrorCopy : genericCopy;
  if (base !== genericCopy) return base;
  return rules.fallback ?? genericCopy;
}

const objectOf = (value: unknown): Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};

function causeOf(status: number): ErrorCause {
  if (status === 401) return 'credentials';
  if (status === 402 || status === 403) return 'forbidden';
  if (status === 404) return 'notFound';
  if (status === 409 || status === 410) return 'conflict';
  if (status >= 500) return 'server';
  return 'unknown';
}

const DEFINITIVE = new Set(['unauthorized', 'invalid_token', 'invalid_refresh']);

export function apiErrorOfResponse(answer: { status: number; body?: unknown }, context: ErrorContext | string = 'app'): UiError {
  const b = objectOf(answer.body);
  const code = typeof b.error === 'string' && CODE.test(b.error) ? b.error : null;
  const status = answer.status;
  const retry = b.retry_after;
  const waits = (code === 'locked' || status === 429) && typeof retry === 'number' && Number.isFinite(retry) && retry >= 0;
  return {
    copy: copyFor(code ?? '', status, context),
    params: waits ? { n: Math.max(1, Math.ceil(retry / 60)) } : null,
    cause: causeOf(status),
    definitive: status === 401 && (code === null || DEFINITIVE.has(code)),
    details: {
      code,
      status,
      requestId: typeof b.request_id === 'string' && REQUEST_ID.test(b.request_id) ? b.request_id : null,
    },
  };
}

const noDetails: ErrorDetails = Object.freeze({ code: null, status: null, requestId: null });

function clientError(failure: ClientFailure, context: ErrorContext | string): UiError {
  return {
    copy: rulesOf(context).client?.[failure] ?? clientErrorCopy[failure],
    params: null,
    cause: failure === 'network' || failure === 'timeout' ? 'unreachable' : 'unknown',
    definitive: false,
    details: noDetails,
  };
}

/** Turns anything thrown into a UI error; never throws. */
export function apiErrorOf(value: unknown, context: ErrorContext | string = 'app'): UiError {
  const v = objectOf(value);
  if (typeof v.status === 'number' && Number.isInteger(v.status) && v.status >= 400) {
    return apiErrorOfResponse({ status: v.status, body: v.body }, context);
  }
  const name = typeof v.name === 'string' ? v.name : '';
  if (name === 'TimeoutError') return clientError('timeout', context);
  if (name === 'AbortError' || name === 'NetworkError' || name === 'TypeError') return clientError('network', context);
  return { copy: copyFor('', 0, context), params: null, cause: 'unknown', definitive: false, details: noDetails };
}

/** The details of an answer, with the request id also looked for where other servers put it. */
export function technicalDetails(answer: { status: number; body?: unknown }): ErrorDetails {
  const details = apiErrorOfResponse(answer, 'app').details;
  const b = objectOf(answer.body);
  const requestId = [details.requestId, b.requestId, objectOf(b.details).requestId].find(isUlid) ?? null;
  return { ...details, requestId };
}
