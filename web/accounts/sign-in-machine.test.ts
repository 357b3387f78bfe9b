import { describe, expect, it } from 'vitest';
import {
  reduceSignIn, signInModelFrom, signInSnapshotFrom, type SignInEvent, type SignInSnapshot,
} from './sign-in-machine';

const NOW = 1_000_000;
const snap = (over: Partial<SignInSnapshot> = {}): SignInSnapshot => ({
  state: 'password', source: 'online', error: null, email: '', expired: false, lockedUntil: null, retryMin: null, ...over,
});
const locked = { error: 'throttled' as const, lockedUntil: NOW + 60_000, retryMin: 1 };

describe('reduceSignIn', () => {
  // The traps: untrimmed e-mails on refusal, blank passwords kept, the lock
  // boundary, and where each failure lands from each request state.
  it.each<[string, SignInSnapshot, SignInEvent, Partial<SignInSnapshot>, unknown[]]>([
    ['blank e-mail is required and kept as typed', snap(), { type: 'submit', email: '  ', password: 'x', now: NOW }, { error: 'required', email: '  ' }, [{ kind: 'focusField', field: 'email' }]],
    ['empty password keeps the e-mail untrimmed', snap(), { type: 'submit', email: ' a@b.c ', password: '', now: NOW }, { error: 'requiredPassword', email: ' a@b.c ' }, [{ kind: 'focusField', field: 'password' }]],
    ['a submit trims the e-mail', snap(), { type: 'submit', email: ' a@b.c ', password: 'pw', now: NOW }, { state: 'submitting', email: 'a@b.c' }, [{ kind: 'login', email: 'a@b.c', password: 'pw' }]],
    ['blank password is sent unchanged', snap(), { type: 'retry', email: 'a@b.c', password: '   ', now: NOW }, { state: 'submitting' }, [{ kind: 'login', email: 'a@b.c', password: '   ' }]],
    ['a submit one ms after the lock passes', snap(locked), { type: 'submit', email: 'a@b.c', password: 'p', now: NOW + 60_001 }, { state: 'submitting', error: null }, [{ kind: 'login', email: 'a@b.c', password: 'p' }]],
    ['throttled with 61 s locks two minutes', snap({ state: 'submitting' }), { type: 'failed', failure: 'throttled', now: NOW, retryAfterSec: 61 }, { state: 'password', error: 'throttled', lockedUntil: NOW + 61_000, retryMin: 2 }, []],
    ['throttled with 60 s shows one minute', snap({ state: 'verifying' }), { type: 'failed', failure: 'throttled', now: NOW, retryAfterSec: 60 }, { state: 'two-step', retryMin: 1 }, []],
    ['throttled without a wait locks until now', snap({ state: 'signing-up' }), { type: 'failed', failure: 'throttled', now: NOW }, { state: 'sign-up', lockedUntil: NOW, retryMin: 1 }, []],
    ['code from recovery returns to recovery', snap({ state: 'verifying-recovery' }), { type: 'failed', failure: 'code', now: NOW }, { state: 'recovery', error: 'code' }, []],
    ['code from submitting goes to two-step', snap({ state: 'submitting' }), { type: 'failed', failure: 'code', now: NOW }, { state: 'two-step', error: 'code' }, []],
    ['credentials from verifying clears the password', snap({ state: 'verifying' }), { type: 'failed', failure: 'credentials', now: NOW }, { state: 'password', error: 'credentials' }, [{ kind: 'clearPassword' }, { kind: 'focusField', field: 'password' }]],
    ['e-mail taken lands on sign-up', snap({ state: 'submitting' }), { type: 'failed', failure: 'emailUsed', now: NOW }, { state: 'sign-up', error: 'emailUsed' }, []],
    ['network stays on the input state', snap({ state: 'verifying-recovery' }), { type: 'failed', failure: 'network', now: NOW }, { state: 'recovery', error: 'network' }, []],
    ['mfa expired goes back to password', snap({ state: 'verifying' }), { type: 'failed', failure: 'mfaExpired', now: NOW }, { state: 'password', error: 'mfaExpired' }, []],
    ['a challenge moves to two-step', snap({ state: 'submitting', error: null }), { type: 'mfaRequired' }, { state: 'two-step' }, []],
    ['success ends an expired session', snap({ state: 'verifying', expired: true }), { type: 'ok' }, { state: 'signed-in', expired: false }, [{ kind: 'signedIn' }]],
    ['a step away keeps the lock', snap({ ...locked, state: 'two-step' }), { type: 'step', step: 'recovery' }, { state: 'recovery', ...locked }, []],
    ['a step away drops other errors', snap({ state: 'two-step', error: 'code' }), { type: 'step', step: 'lockedOut' }, { state: 'help', error: null }, []],
    ['lock elapsed clears a throttle', snap(locked), { type: 'lockElapsed', now: NOW + 60_000 }, { error: null, lockedUntil: null, retryMin: null }, []],
    ['lock elapsed leaves network', snap({ ...locked, error: 'network' }), { type: 'lockElapsed', now: NOW + 60_000 }, { error: 'network', lockedUntil: null }, []],
    ['browser keeps a throttle', snap(locked), { type: 'startBrowser' }, { state: 'browser', error: 'throttled' }, [{ kind: 'openBrowser' }]],
    ['browser timeout', snap({ state: 'browser' }), { type: 'browserTimeout' }, { state: 'password', error: 'browserTimeout' }, [{ kind: 'cancelWaiting' }]],
    ['browser failure', snap({ state: 'browser' }), { type: 'failed', failure: 'server', now: NOW }, { state: 'password', error: 'server' }, [{ kind: 'cancelWaiting' }]],
    ['browser step back', snap({ state: 'browser' }), { type: 'step', step: 'signUp' }, { state: 'password' }, [{ kind: 'cancelWaiting' }]],
    ['close while waiting stops the browser first', snap({ state: 'browser', expired: true }), { type: 'close' }, { state: 'closed' }, [{ kind: 'cancelWaiting' }, { kind: 'dismissed', expired: true }]],
    ['sign-up sends the form', snap({ state: 'sign-up' }), { type: 'signUp', name: '', email: 'a@b.c', password: 'pw12345678' }, { state: 'signing-up' }, [{ kind: 'signUp', name: '', email: 'a@b.c', password: 'pw12345678' }]],
  ])('%s', (_label, before, event, after, effects) => {
    const r = reduceSignIn(before, event);
    expect(r.ignored).toBe(false);
    expect(r.snapshot).toMatchObject(after);
    expect(r.effects).toEqual(effects);
  });

  it.each<[string, SignInSnapshot, SignInEvent]>([
    ['submit while locked', snap(locked), { type: 'submit', email: 'a@b.c', password: 'p', now: NOW + 59_999 }],
    ['empty code', snap({ state: 'two-step' }), { type: 'verify', code: '' }],
    ['code with a passed but uncleared lock', snap({ ...locked, state: 'two-step' }), { type: 'verify', code: '123456' }],
    ['close while a request runs', snap({ state: 'submitting' }), { type: 'close' }],
    ['step while a request runs', snap({ state: 'signing-up' }), { type: 'step', step: 'password' }],
    ['step to the current step', snap({ state: 'recovery' }), { type: 'step', step: 'recovery' }],
    ['verify on the help page', snap({ state: 'help' }), { type: 'verify', code: '123456' }],
    ['a challenge outside submitting', snap({ state: 'verifying' }), { type: 'mfaRequired' }],
    ['anything after sign-in', snap({ state: 'signed-in' }), { type: 'close' }],
    ['anything after close', snap({ state: 'closed' }), { type: 'ok' }],
    ['lock elapsed without a lock', snap(), { type: 'lockElapsed', now: NOW }],
  ])('ignores %s', (_label, before, event) => {
    expect(reduceSignIn(before, event)).toEqual({ snapshot: before, effects: [], ignored: true });
  });

  it('refuses an unknown state as a programming error', () => {
    expect(() => reduceSignIn(snap({ state: 'nowhere' as never }), { type: 'close' })).toThrow('unknown sign-in state nowhere');
  });
});

describe('signInModelFrom and signInSnapshotFrom', () => {
  it('keeps only known, well-typed fields', () => {
    expect(signInModelFrom({
      type: 'signIn', src: 'Server', sourceId: '', origin: 'https://s', step: 'nope', error: 'throttled', expired: 'yes',
      email: '', retryMin: 0, extra: 1,
    })).toEqual({ src: 'online', origin: 'https://s', error: 'throttled', email: '' });
  });

  it.each([
    ['throttled without minutes locks one minute', { src: 'online' as const, error: 'throttled' as const }, { lockedUntil: NOW + 60_000, retryMin: 1 }],
    ['throttled for three minutes', { src: 'online' as const, error: 'throttled' as const, retryMin: 3 }, { lockedUntil: NOW + 180_000, retryMin: 3 }],
    ['required empties the e-mail', { src: 'server' as const, error: 'required' as const, email: 'a@b.c' }, { email: '', source: 'server' }],
    ['a step opens its state', { src: 'online' as const, step: 'signUp' as const }, { state: 'sign-up', lockedUntil: null }],
  ])('%s', (_label, request, expected) => {
    expect(signInSnapshotFrom(request, NOW)).toMatchObject(expected);
  });
});
