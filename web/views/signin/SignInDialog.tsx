// One sign-in dialog: owns its controller, renders the snapshot's step and
// turns the user's actions into events. Passwords stay in their inputs.
import { useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { buildConfig } from '../../app/build/build-config';
import { currentServerLabel, signInControllerFor, signInOriginOf } from '../../accounts/sign-in-wiring';
import type { SignInEvent, SignInFailure, SignInRequest, SignInSnapshot } from '../../accounts/sign-in-machine';
import { K } from '../../core/k';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { BrowserStep } from './BrowserStep';
import { HelpSteps, RecoveryForm, TwoStepForm } from './CodeSteps';
import { PasswordStep } from './PasswordStep';
import { SignInCallouts } from './SignInCallouts';
import type { TypedPasswords } from './SignInForm';
import { SignUpForm, type SignUpDraft } from './SignUpForm';

const announced: Partial<Record<SignInFailure, readonly [string | null, string]>> = {
  throttled: ['auth.throttledTitle', 'auth.throttled'],
  disabled: ['auth.disabledTitle', 'auth.disabled'],
  server: [null, 'auth.serverError'],
  passkeyFailed: [null, 'auth.passkeyFailed'],
  browserTimeout: [null, 'auth.browserTimeout'],
  network: ['auth.networkTitle', 'auth.networkBody'],
};

const SUPPORT = /^[a-z0-9.+_-]+@[a-z0-9-]+(?:\.[a-z0-9-]+)+$/i;
const supportEmail = (() => {
  const value = (buildConfig.SUPPORT_EMAIL ?? '').trim();
  return SUPPORT.test(value) ? value : null;
})();

function hostOf(request: SignInRequest): string {
  if (request.host !== undefined) return request.host;
  const origin = signInOriginOf(request);
  return origin === null ? '' : new URL(origin).host;
}

export function SignInDialog({ request }: { readonly request: SignInRequest }) {
  const app = useApp();
  const { t, tt } = useI18n();
  const [handle] = useState(() => signInControllerFor(app, request));
  const { controller, browser } = handle;
  const snap: SignInSnapshot = useSyncExternalStore(controller.subscribe, controller.getSnapshot);
  const emailRef = useRef<HTMLInputElement>(null);
  const passwordRef = useRef<HTMLInputElement>(null);
  const [email, setEmail] = useState(snap.email);
  const [code, setCode] = useState('');
  const [recovery, setRecovery] = useState('');
  const [draft, setDraft] = useState<SignUpDraft>({ name: '', email: snap.email, attempted: false, last: null });
  // The typed passwords outlive a step's inputs, so going back and forth loses nothing.
  const typed = useRef<TypedPasswords>({ password: request.error === 'required' ? '' : (request.password ?? ''), signUp: '', confirm: '' });
  const lastError = useRef(snap.error);
  const name = request.src === 'online' ? tt('source.online')
    : tt('src.serverNamed', { name: request.name ?? (request.sourceId === undefined || request.sourceId === app.source.id ? currentServerLabel(app) : '') });
  const dispatch = (event: SignInEvent) => void controller.dispatch(event);

  useEffect(() => {
    controller.onUiEffect((effect) => {
      if (effect.kind === 'clearPassword') {
        typed.current.password = '';
        if (passwordRef.current) passwordRef.current.value = '';
      }
      if (effect.kind === 'focusField') (effect.field === 'email' ? emailRef : passwordRef).current?.focus();
    });
    (snap.email === '' ? emailRef : passwordRef).current?.focus();
    return () => controller.dispose();
    // Once per dialog: the controller lives exactly as long as this component.
  }, [controller]);

  useEffect(() => {
    if (snap.error === lastError.current) return;
    lastError.current = snap.error;
    const copy = snap.error ? announced[snap.error] : undefined;
    if (!copy) return;
    const params = { name, n: snap.retryMin ?? 1 };
    app.feedback.announce([copy[0] ? tt(copy[0], params) : null, tt(copy[1], params)].filter(Boolean).join(' '), 'assertive');
  }, [snap.error, snap.retryMin, name, app, tt]);

  const locked = snap.error === 'throttled' && snap.lockedUntil !== null;
  const now = () => app.platform.clock.now().getTime();
  const password = () => passwordRef.current?.value ?? '';
  const retry = () => {
    if (snap.state === 'two-step') dispatch({ type: 'verify', code });
    else if (snap.state === 'recovery') dispatch({ type: 'verify', code: recovery });
    else if (snap.state === 'sign-up') {
      if (draft.last) dispatch(draft.last);
    } else dispatch({ type: 'retry', email, password: password(), now: now() });
  };
  const copyLink = async () => {
    if (await browser?.copyLink()) app.feedback.toast({ tone: 'success', icon: 'act.copy', key: 'set.copied.link' });
    else app.feedback.report({ kind: 'transient', key: 'admin.err.generic', group: 'auth.copyLink', retry: () => void copyLink() });
  };
  const contact = () => {
    app.platform.opener.openExternal(`mailto:${supportEmail ?? ''}`)
      .catch(() => app.feedback.report({ kind: 'transient', key: 'admin.err.generic', group: 'auth.contactSupport' }));
  };
  const back = (key: string) => <Button variant="tertiary" label={tt(key)} onClick={() => dispatch({ type: 'step', step: 'password' })} />;
  const callouts = (expired: boolean) => <SignInCallouts snap={snap} name={name} showExpired={expired} onRetry={retry} />;

  let view: { icon?: string; title: ReactNode; desc: ReactNode; body: ReactNode; footer: ReactNode };
  switch (snap.state) {
    case 'password': case 'submitting': case 'signed-in': case 'closed':
      view = {
        title: t('auth.signInTitle', { name }), desc: t('auth.signInIntro'),
        body: <>{callouts(true)}<PasswordStep snap={snap} email={email} onEmail={setEmail} emailRef={emailRef} passwordRef={passwordRef}
          typed={typed.current} browser={browser !== null} locked={locked}
          onSubmit={() => dispatch({ type: 'submit', email, password: password(), now: now() })} onBrowser={() => dispatch({ type: 'startBrowser' })} /></>,
        footer: snap.error === 'signupsClosed' ? <p className="auth-foot">{t('auth.signupsClosed')}</p> : (
          <p className="auth-foot">{t('auth.newHere')} <Button variant="link" label={tt('auth.createAccount')} act="signUp"
            onClick={() => dispatch({ type: 'step', step: 'signUp' })} /></p>
        ),
      };
      break;
    case 'help':
      view = { icon: 'acct.twoStep', title: t('auth.locked.title'), desc: t('auth.locked.intro'),
        body: <HelpSteps snap={snap} supportEmail={supportEmail} onContact={contact} dispatch={dispatch} />,
        footer: <div className="auth-back">{back('auth.backToSignIn')}</div> };
      break;
    case 'two-step': case 'verifying':
      view = { title: t('auth.mfaTitle'), desc: t('auth.mfaIntro', { n: K.mfaDigits }),
        body: <>{callouts(false)}<TwoStepForm snap={snap} code={code} onCode={setCode} dispatch={dispatch} /></>,
        footer: <div className="auth-back">{back('common.back')}</div> };
      break;
    case 'recovery': case 'verifying-recovery':
      view = { title: t('auth.recoveryTitle'), desc: t('auth.recoveryIntro'),
        body: <>{callouts(false)}<RecoveryForm snap={snap} code={recovery} onCode={setRecovery} dispatch={dispatch} /></>,
        footer: <div className="auth-back">{back('common.back')}</div> };
      break;
    case 'sign-up': case 'signing-up':
      view = { title: t('auth.signUpTitle', { name }), desc: t('auth.signUpIntro'),
        body: <>{callouts(false)}<SignUpForm snap={snap} typed={typed.current} draft={draft} onDraft={setDraft} dispatch={dispatch} /></>,
        footer: <p className="auth-foot">{t('auth.haveAccount')} <Button variant="link" label={tt('auth.signInInstead')}
          onClick={() => dispatch({ type: 'step', step: 'password' })} /></p> };
      break;
    case 'browser':
      view = { title: t('auth.browserTitle'), desc: t('auth.browserIntroHost', { name, host: { ltr: hostOf(request), as: 'bdi' } }),
        body: <BrowserStep onCopy={() => void copyLink()} />,
        footer: <FormActions start={back('auth.usePassword')}
          secondary={<Button label={tt('common.cancel')} act="cancelSignIn" onClick={() => dispatch({ type: 'cancel' })} />} /> };
      break;
    default:
      throw new RangeError(`unknown sign-in state ${String(snap.state)}`);
  }
  return (
    <Dialog id="auth" size="md" icon={view.icon} title={view.title} desc={view.desc} focus
      footer={view.footer} onClose={() => dispatch({ type: 'close' })}>
      <div className="auth-body">{view.body}</div>
    </Dialog>
  );
}
