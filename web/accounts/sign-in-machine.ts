// The sign-in dialog as one pure state machine: snapshot and event in; next
// snapshot, ordered effects and an ignored flag out. Time arrives in events.

export const signInSteps = ['password', 'twoStep', 'recovery', 'lockedOut', 'browser', 'signUp'] as const;
export type SignInStep = (typeof signInSteps)[number];

export const signInStates = [
  'password', 'submitting', 'two-step', 'verifying', 'recovery', 'verifying-recovery', 'help',
  'sign-up', 'signing-up', 'browser', 'signed-in', 'closed',
] as const;
export type SignInState = (typeof signInStates)[number];

export const signInFailures = [
  'required', 'requiredPassword', 'credentials', 'network', 'throttled', 'disabled', 'server', 'passkeyFailed',
  'browserTimeout', 'code', 'mfaExpired', 'emailUsed', 'pwMismatch', 'tooShort', 'signupsClosed',
] as const;
export type SignInFailure = (typeof signInFailures)[number];

export type SignInSource = 'online' | 'server';

export type SignInSnapshot = {
  readonly state: SignInState;
  readonly source: SignInSource;
  readonly error: SignInFailure | null;
  readonly email: string;
  readonly expired: boolean;
  readonly lockedUntil: number | null;
  readonly retryMin: number | null;
};

export type SignInRequest = {
  readonly src: SignInSource;
  readonly sourceId?: string;
  readonly origin?: string;
  readonly step?: SignInStep;
  readonly error?: SignInFailure;
  readonly expired?: true;
  readonly email?: string;
  readonly password?: string;
  readonly name?: string;
  readonly host?: string;
  readonly retryMin?: number;
};

export type SignInEvent =
  | { readonly type: 'step'; readonly step: SignInStep }
  | { readonly type: 'submit' | 'retry'; readonly email: string; readonly password: string; readonly now: number }
  | { readonly type: 'verify'; readonly code: string }
  | { readonly type: 'signUp'; readonly name: string; readonly email: string; readonly password: string }
  | { readonly type: 'startBrowser' }
  | { readonly type: 'cancel' }
  | { readonly type: 'close' }
  | { readonly type: 'ok' }
  | { readonly type: 'mfaRequired' }
  | { readonly type: 'browserTimeout' }
  | { readonly type: 'lockElapsed'; readonly now: number }
  | { readonly type: 'failed'; readonly failure: SignInFailure; readonly now: number; readonly retryAfterSec?: number };

export type SignInEffect =
  | { readonly kind: 'login'; readonly email: string; readonly password: string }
  | { readonly kind: 'verifyCode'; readonly code: string }
  | { readonly kind: 'signUp'; readonly name: string; readonly email: string; readonly password: string }
  | { readonly kind: 'openBrowser' }
  | { readonly kind: 'cancelWaiting' }
  | { readonly kind: 'clearPassword' }
  | { readonly kind: 'signedIn' }
  | { readonly kind: 'focusField'; readonly field: 'email' | 'password' }
  | { readonly kind: 'dismissed'; readonly expired: boolean };

export type SignInResult = {
  readonly snapshot: SignInSnapshot;
  readonly effects: readonly SignInEffect[];
  readonly ignored: boolean;
};

const stepStates: Readonly<Record<SignInStep, SignInState>> = {
  password: 'password', twoStep: 'two-step', recovery: 'recovery', lockedOut: 'help', browser: 'browser', signUp: 'sign-up',
};

export const stateOfStep = (step: SignInStep): SignInState => stepStates[step];

export const retryMinutesOf = (seconds: number): number => Math.max(1, Math.ceil(seconds / 60));

export const signInLocked = (s: SignInSnapshot, now: number): boolean => s.lockedUntil !== null && now < s.lockedUntil;

const inputStates: Partial<Record<SignInState, SignInState>> = {
  submitting: 'password', verifying: 'two-step', 'verifying-recovery': 'recovery', 'signing-up': 'sign-up',
};
const inputStateOf = (state: SignInState): SignInState => inputStates[state] ?? 'password';

const known = <T extends string>(list: readonly T[], value: unknown): value is T =>
  typeof value === 'string' && (list as readonly string[]).includes(value);

/** Normalises an untyped overlay record into a request; unknown fields are dropped. */
export function signInModelFrom(record: unknown): SignInRequest {
  const r = (typeof record === 'object' && record !== null ? record : {}) as Record<string, unknown>;
  const text = (v: unknown) => (typeof v === 'string' ? v : undefined);
  const filled = (v: unknown) => (typeof v === 'string' && v !== '' ? v : undefined);
  const entries: Record<string, unknown> = {
    src: r.src === 'server' ? 'server' : 'online',
    sourceId: filled(r.sourceId),
    origin: filled(r.origin),
    step: known(signInSteps, r.step) ? r.step : undefined,
    error: known(signInFailures, r.error) ? r.error : undefined,
    expired: r.expired === true ? true : undefined,
    email: text(r.email),
    password: text(r.password),
    name: text(r.name),
    host: text(r.host),
    retryMin: typeof r.retryMin === 'number' && r.retryMin > 0 ? r.retryMin : undefined,
  };
  return Object.fromEntries(Object.entries(entries).filter(([, v]) => v !== undefined)) as SignInRequest;
}

export function signInSnapshotFrom(request: SignInRequest, now: number): SignInSnapshot {
  const error = request.error ?? null;
  const retryMin = error === 'throttled' ? (request.retryMin ?? 1) : null;
  return {
    state: stateOfStep(request.step ?? 'password'),
    source: request.src,
    error,
    email: error === 'required' ? '' : (request.email ?? ''),
    expired: request.expired === true,
    lockedUntil: retryMin === null ? null : now + retryMin * 60_000,
    retryMin,
  };
}

const ignore = (snapshot: SignInSnapshot): SignInResult => ({ snapshot, effects: [], ignored: true });
const accept = (snapshot: SignInSnapshot, ...effects: SignInEffect[]): SignInResult => ({ snapshot, effects, ignored: false });
const keptThrottle = (s: SignInSnapshot): SignInFailure | null => (s.error === 'throttled' ? 'throttled' : null);

function lockElapsed(s: SignInSnapshot, now: number): SignInResult {
  if (s.lockedUntil === null || now < s.lockedUntil) return ignore(s);
  return accept({ ...s, lockedUntil: null, retryMin: null, error: s.error === 'throttled' ? null : s.error });
}

function toStep(s: SignInSnapshot, step: SignInStep): SignInResult {
  const state = stateOfStep(step);
  if (state === s.state) return ignore(s);
  return accept({ ...s, state, error: keptThrottle(s) });
}

const close = (s: SignInSnapshot): SignInResult => accept({ ...s, state: 'closed' }, { kind: 'dismissed', expired: s.expired });
const succeed = (s: SignInSnapshot): SignInResult => accept({ ...s, state: 'signed-in', error: null, expired: false }, { kind: 'signedIn' });

const signUpFailures: ReadonlySet<SignInFailure> = new Set(['emailUsed', 'pwMismatch', 'tooShort', 'signupsClosed']);

function fail(s: SignInSnapshot, e: Extract<SignInEvent, { type: 'failed' }>): SignInResult {
  const input = inputStateOf(s.state);
  const f = e.failure;
  if (f === 'credentials') {
    return accept({ ...s, state: 'password', error: f }, { kind: 'clearPassword' }, { kind: 'focusField', field: 'password' });
  }
  if (f === 'throttled') {
    const seconds = typeof e.retryAfterSec === 'number' && e.retryAfterSec > 0 ? e.retryAfterSec : 0;
    return accept({ ...s, state: input, error: f, lockedUntil: e.now + seconds * 1000, retryMin: retryMinutesOf(seconds) });
  }
  if (f === 'mfaExpired') return accept({ ...s, state: 'password', error: f });
  if (f === 'code') return accept({ ...s, state: input === 'recovery' ? 'recovery' : 'two-step', error: f });
  if (signUpFailures.has(f)) return accept({ ...s, state: 'sign-up', error: f });
  return accept({ ...s, state: input, error: f });
}

function submit(s: SignInSnapshot, e: Extract<SignInEvent, { type: 'submit' | 'retry' }>): SignInResult {
  if (signInLocked(s, e.now)) return ignore(s);
  const email = e.email.trim();
  if (email === '') return accept({ ...s, email: e.email, error: 'required' }, { kind: 'focusField', field: 'email' });
  if (e.password === '') {
    return accept({ ...s, email: e.email, error: 'requiredPassword' }, { kind: 'focusField', field: 'password' });
  }
  return accept({ ...s, state: 'submitting', email, error: null }, { kind: 'login', email, password: e.password });
}

function verify(s: SignInSnapshot, code: string, target: SignInState): SignInResult {
  if (code === '' || s.lockedUntil !== null) return ignore(s);
  return accept({ ...s, state: target, error: null }, { kind: 'verifyCode', code });
}

// Shared by the resting steps: password, two-step, recovery, help and sign-up.
function restingEvent(s: SignInSnapshot, e: SignInEvent): SignInResult {
  switch (e.type) {
    case 'lockElapsed': return lockElapsed(s, e.now);
    case 'step': return toStep(s, e.step);
    case 'close': return close(s);
    default: return ignore(s);
  }
}

function requestEvent(s: SignInSnapshot, e: SignInEvent): SignInResult {
  if (e.type === 'ok') return succeed(s);
  if (e.type === 'failed') return fail(s, e);
  if (e.type === 'mfaRequired' && s.state === 'submitting') return accept({ ...s, state: 'two-step', error: null });
  return ignore(s);
}

function browserEvent(s: SignInSnapshot, e: SignInEvent): SignInResult {
  const cancelWaiting: SignInEffect = { kind: 'cancelWaiting' };
  switch (e.type) {
    case 'ok': return succeed(s);
    case 'browserTimeout': return accept({ ...s, state: 'password', error: 'browserTimeout' }, cancelWaiting);
    case 'failed': return accept({ ...s, state: 'password', error: e.failure }, cancelWaiting);
    case 'cancel':
    case 'step': return accept({ ...s, state: 'password', error: keptThrottle(s) }, cancelWaiting);
    case 'close': return accept({ ...s, state: 'closed' }, cancelWaiting, { kind: 'dismissed', expired: s.expired });
    case 'lockElapsed': return lockElapsed(s, e.now);
    default: return ignore(s);
  }
}

export function reduceSignIn(s: SignInSnapshot, e: SignInEvent): SignInResult {
  switch (s.state) {
    case 'password':
      if (e.type === 'submit' || e.type === 'retry') return submit(s, e);
      if (e.type === 'startBrowser') return accept({ ...s, state: 'browser', error: keptThrottle(s) }, { kind: 'openBrowser' });
      return restingEvent(s, e);
    case 'two-step':
      return e.type === 'verify' ? verify(s, e.code, 'verifying') : restingEvent(s, e);
    case 'recovery':
      return e.type === 'verify' ? verify(s, e.code, 'verifying-recovery') : restingEvent(s, e);
    case 'help':
      return restingEvent(s, e);
    case 'sign-up':
      if (e.type === 'signUp') {
        return accept({ ...s, state: 'signing-up', error: null }, { kind: 'signUp', name: e.name, email: e.email, password: e.password });
      }
      return restingEvent(s, e);
    case 'submitting':
    case 'verifying':
    case 'verifying-recovery':
    case 'signing-up':
      return requestEvent(s, e);
    case 'browser':
      return browserEvent(s, e);
    case 'signed-in':
    case 'closed':
      return ignore(s);
    default:
      throw new RangeError(`unknown sign-in state ${String(s.state)}`);
  }
}
