// Owns one sign-in dialog's snapshot: feeds events to the machine, runs the
// effects it asks for (requests, the browser sign-in and its time limit, the
// throttling timer) and feeds their outcomes back as events.
import { K } from '../core/k';
import { boundedSafeParse } from '../core/validation/bounded-parse';
import { mfaChallengeSchema, tokenResponseSchema } from './account-records';
import { retryAfterOf, signInFailureOf } from './sign-in-failure';
import { reduceSignIn, type SignInEffect, type SignInEvent, type SignInSnapshot } from './sign-in-machine';
import type { TokenAnswer } from './token-store';

export type PostAnswer = { readonly status: number; readonly body: unknown };
export type SignInPost = (path: string, body: Record<string, unknown>) => Promise<PostAnswer>;
export type SignInClock = {
  now(): Date;
  setTimeout(cb: () => void, ms?: number): unknown;
  clearTimeout(id: never): void;
};
export type UiEffect = Extract<SignInEffect, { kind: 'focusField' | 'clearPassword' }>;

export type SignInControllerInputs = {
  readonly sourceId: string;
  readonly source: 'online' | 'server';
  readonly client?: { readonly app: string };
  readonly locale?: () => 'en' | 'ar';
  readonly snapshot: SignInSnapshot;
  readonly post: SignInPost;
  readonly tokens: { save(sourceId: string, answer: TokenAnswer): Promise<unknown> };
  readonly clock: SignInClock;
  readonly openBrowser?: () => unknown;
  readonly cancelWaiting?: () => void;
  readonly onSignedIn?: (sourceId: string) => void;
  readonly onDismissed?: (sourceId: string, expired: boolean) => void;
};

type Outcome = Extract<SignInEvent, { type: 'ok' | 'mfaRequired' | 'failed' }>;

export function createSignInController(inputs: SignInControllerInputs) {
  const { clock } = inputs;
  let snapshot = inputs.snapshot;
  let mfaToken: string | null = null;
  let disposed = false;
  let uiHandler: ((effect: UiEffect) => void) | null = null;
  const subscribers = new Set<() => void>();
  const timers: { lock: unknown; browser: unknown } = { lock: null, browser: null };
  const now = () => clock.now().getTime();

  const clearTimer = (which: 'lock' | 'browser') => {
    if (timers[which] !== null) clock.clearTimeout(timers[which] as never);
    timers[which] = null;
  };
  const scheduleLock = () => {
    clearTimer('lock');
    if (snapshot.lockedUntil === null) return;
    timers.lock = clock.setTimeout(() => void dispatch({ type: 'lockElapsed', now: now() }), Math.max(0, snapshot.lockedUntil - now()));
  };

  async function outcomeOf(path: string, body: Record<string, unknown>, acceptsChallenge: boolean): Promise<Outcome> {
    let answer: PostAnswer;
    try {
      answer = await inputs.post(path, body);
    } catch (error) {
      return { type: 'failed', failure: signInFailureOf(error), now: now() };
    }
    if (answer.status < 200 || answer.status > 299) {
      const retryAfterSec = retryAfterOf(answer.body);
      return { type: 'failed', failure: signInFailureOf(answer), now: now(), ...(retryAfterSec === undefined ? {} : { retryAfterSec }) };
    }
    const tokens = boundedSafeParse(tokenResponseSchema, answer.body);
    if (!tokens.success) {
      const challenge = acceptsChallenge ? boundedSafeParse(mfaChallengeSchema, answer.body) : null;
      if (!challenge?.success) return { type: 'failed', failure: 'server', now: now() };
      mfaToken = challenge.data.mfa_token;
      return { type: 'mfaRequired' };
    }
    const { access_token, refresh_token, expires_in } = tokens.data;
    try {
      await inputs.tokens.save(inputs.sourceId, { access_token, refresh_token, expires_in });
    } catch {
      return { type: 'failed', failure: 'server', now: now() };
    }
    mfaToken = null;
    return { type: 'ok' };
  }

  const withClient = (body: Record<string, unknown>) => (inputs.client ? { ...body, client: inputs.client } : body);

  async function request(effect: Extract<SignInEffect, { kind: 'login' | 'verifyCode' | 'signUp' }>): Promise<void> {
    let outcome: Outcome;
    if (effect.kind === 'login') {
      outcome = await outcomeOf('/api/auth/login', withClient({ identifier: effect.email.trim(), password: effect.password }), true);
    } else if (effect.kind === 'verifyCode') {
      outcome = mfaToken === null
        ? { type: 'failed', failure: 'mfaExpired', now: now() }
        : await outcomeOf('/api/auth/login/totp', withClient({ mfa_token: mfaToken, code: effect.code }), false);
    } else {
      outcome = await outcomeOf('/api/auth/signup', withClient({
        ...(effect.name === '' ? {} : { displayName: effect.name }),
        email: effect.email,
        password: effect.password,
        ...(inputs.locale ? { locale: inputs.locale() } : {}),
      }), false);
    }
    if (!disposed) await dispatch(outcome);
  }

  async function run(effect: SignInEffect): Promise<void> {
    switch (effect.kind) {
      case 'login':
      case 'verifyCode':
      case 'signUp':
        return request(effect);
      case 'focusField':
      case 'clearPassword':
        uiHandler?.(effect);
        return;
      case 'openBrowser':
        void inputs.openBrowser?.();
        clearTimer('browser');
        timers.browser = clock.setTimeout(() => void dispatch({ type: 'browserTimeout' }), K.loopTimeoutMin * 60_000);
        return;
      case 'cancelWaiting':
        clearTimer('browser');
        inputs.cancelWaiting?.();
        return;
      case 'signedIn':
        clearTimer('lock');
        clearTimer('browser');
        inputs.onSignedIn?.(inputs.sourceId);
        return;
      case 'dismissed':
        clearTimer('lock');
        clearTimer('browser');
        inputs.onDismissed?.(inputs.sourceId, effect.expired);
        return;
      default:
        throw new RangeError(`unknown sign-in effect ${String((effect as { kind: unknown }).kind)}`);
    }
  }

  async function dispatch(event: SignInEvent): Promise<void> {
    if (disposed) return;
    const lockedBefore = snapshot.lockedUntil;
    const result = reduceSignIn(snapshot, event);
    if (result.ignored) return;
    snapshot = result.snapshot;
    for (const s of [...subscribers]) s();
    if (snapshot.lockedUntil !== lockedBefore) scheduleLock();
    for (const effect of result.effects) await run(effect);
  }

  scheduleLock();

  return {
    getSnapshot: (): SignInSnapshot => snapshot,
    subscribe(callback: () => void): () => void {
      subscribers.add(callback);
      return () => subscribers.delete(callback);
    },
    dispatch,
    onUiEffect(handler: ((effect: UiEffect) => void) | null): void {
      uiHandler = handler;
    },
    dispose(): void {
      disposed = true;
      clearTimer('lock');
      clearTimer('browser');
      subscribers.clear();
      uiHandler = null;
      mfaToken = null;
    },
  };
}

export type SignInController = ReturnType<typeof createSignInController>;

/** The service origin of a request: an http(s) URL with a host, trimmed, trailing slashes removed. */
export function serviceOriginOf(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  try {
    const url = new URL(trimmed);
    return (url.protocol === 'https:' || url.protocol === 'http:') && url.host !== '' ? trimmed.replace(/\/+$/, '') : null;
  } catch {
    return null;
  }
}

/** POST of JSON to the service origin through the platform's fetch; a body that is not JSON reads as null. */
export function signInPostFor(fetchFn: (url: string, init: RequestInit) => Promise<Response>, origin: string | null): SignInPost {
  return async (path, body) => {
    if (origin === null) throw new TypeError('no_source_origin');
    const res = await fetchFn(`${origin}${path}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', accept: 'application/json' },
      body: JSON.stringify(body),
      credentials: 'same-origin',
    });
    let parsed: unknown = null;
    try {
      parsed = await res.json();
    } catch {
      parsed = null;
    }
    return { status: res.status, body: parsed };
  };
}
