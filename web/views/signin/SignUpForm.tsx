// Account creation: name, e-mail, password twice; rule messages after the
// first press, the service's failures at once.
import { useRef, useState, type RefObject } from 'react';
import { useI18n } from '../../app/AppRoot';
import { validateSignUp, type SignUpProblem } from '../../accounts/sign-up-rules';
import type { SignInEvent, SignInSnapshot } from '../../accounts/sign-in-machine';
import { K } from '../../core/k';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { FormField } from '../../ui/kit/FormField';
import { PasswordField } from '../../ui/kit/PasswordField';
import { TextField } from '../../ui/kit/TextField';
import { SignInForm, type TypedPasswords } from './SignInForm';

export type SignUpDraft = { name: string; email: string; attempted: boolean; last: Extract<SignInEvent, { type: 'signUp' }> | null };

const read = (ref: RefObject<HTMLInputElement | null>) => ref.current?.value ?? '';

export function SignUpForm({ snap, typed, draft, onDraft, dispatch }: {
  readonly snap: SignInSnapshot;
  readonly typed: TypedPasswords;
  readonly draft: SignUpDraft;
  readonly onDraft: (draft: SignUpDraft) => void;
  readonly dispatch: (event: SignInEvent) => void;
}) {
  const { t, tt } = useI18n();
  const password = useRef<HTMLInputElement>(null);
  const confirm = useRef<HTMLInputElement>(null);
  const [, redraw] = useState(0);
  const check = validateSignUp({ name: draft.name, email: draft.email, password: read(password), confirm: read(confirm) });
  const rule: SignUpProblem | null = draft.attempted && !check.ok ? check.problem : null;
  const e = snap.error;
  const nameError = rule?.field === 'name' ? t('auth.err.passwordTooLong', { max: 128 }) : undefined;
  const emailError = e === 'emailUsed' ? t('auth.err.emailUsed')
    : rule?.field === 'email' ? t(rule.reason === 'format' ? 'acct.err.emailInvalid' : 'auth.reqEmail') : undefined;
  const passwordError = e === 'tooShort' ? t('auth.passwordRule', { count: K.passwordMin })
    : rule?.field === 'password' ? (rule.reason === 'tooLong' ? t('auth.err.passwordTooLong', { max: K.passwordMax }) : t('auth.passwordRule', { count: K.passwordMin }))
    : undefined;
  const confirmError = e === 'pwMismatch' || rule?.field === 'confirm' ? t('auth.err.pwMismatch') : undefined;
  const submit = () => {
    const now = validateSignUp({ name: draft.name, email: draft.email, password: read(password), confirm: read(confirm) });
    if (!now.ok) {
      onDraft({ ...draft, attempted: true });
      return;
    }
    const event = { type: 'signUp' as const, ...now.value };
    onDraft({ ...draft, attempted: true, last: event });
    dispatch(event);
  };
  return (
    <>
      {e === 'signupsClosed' ? <Callout tone="warning" icon="acct.account">{t('auth.signupsClosed')}</Callout> : null}
      <SignInForm onSubmit={submit}>
        <FormField label={t('auth.name')} optional error={nameError}>
          <TextField value={draft.name} placeholder={tt('auth.namePlaceholder')} autocomplete="name" error={Boolean(nameError)}
            onValueChange={(name) => onDraft({ ...draft, name })} />
        </FormField>
        <FormField label={t('auth.email')} error={emailError}>
          <TextField type="email" ltr value={draft.email} autocomplete="username" icon="acct.email" error={Boolean(emailError)}
            onValueChange={(email) => onDraft({ ...draft, email })} />
        </FormField>
        <FormField label={t('auth.password')} error={passwordError} hint={t('auth.passwordRule', { count: K.passwordMin })}>
          <PasswordField autocomplete="new-password" icon="acct.password" inputRef={password} error={Boolean(passwordError)}
            defaultValue={typed.signUp} onValueChange={(text) => { typed.signUp = text; redraw((n) => n + 1); }} />
        </FormField>
        <FormField label={t('auth.confirmPassword')} error={confirmError}>
          <PasswordField autocomplete="new-password" inputRef={confirm} error={Boolean(confirmError)} defaultValue={typed.confirm}
            onValueChange={(text) => { typed.confirm = text; redraw((n) => n + 1); }} />
        </FormField>
        <Button type="submit" variant="primary" block size="lg" label={tt('auth.createAccount')} busy={snap.state === 'signing-up'} />
      </SignInForm>
    </>
  );
}
