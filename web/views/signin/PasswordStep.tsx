// E-mail and password, with the browser and passkey way in below.
import type { RefObject } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { SignInSnapshot } from '../../accounts/sign-in-machine';
import { Button } from '../../ui/kit/Button';
import { FormField } from '../../ui/kit/FormField';
import { PasswordField } from '../../ui/kit/PasswordField';
import { TextField } from '../../ui/kit/TextField';
import { SignInForm, type TypedPasswords } from './SignInForm';

type Props = {
  readonly snap: SignInSnapshot;
  readonly email: string;
  readonly onEmail: (text: string) => void;
  readonly emailRef: RefObject<HTMLInputElement | null>;
  readonly passwordRef: RefObject<HTMLInputElement | null>;
  readonly typed: TypedPasswords;
  readonly browser: boolean;
  readonly locked: boolean;
  readonly onSubmit: () => void;
  readonly onBrowser: () => void;
};

export function PasswordStep(p: Props) {
  const { t, tt } = useI18n();
  const e = p.snap.error;
  return (
    <>
      <SignInForm onSubmit={p.onSubmit}>
        <FormField label={t('auth.email')} error={e === 'required' ? t('auth.reqEmail') : undefined}>
          <TextField type="email" ltr value={p.email} onValueChange={p.onEmail} autocomplete="username" icon="acct.email"
            error={e === 'required' || e === 'credentials'} inputRef={p.emailRef} input="signin-email" />
        </FormField>
        <FormField label={t('auth.password')}
          error={e === 'credentials' ? t('auth.error') : e === 'requiredPassword' ? t('auth.reqPassword') : undefined}>
          <PasswordField autocomplete="current-password" icon="acct.password" defaultValue={p.typed.password}
            onValueChange={(text) => { p.typed.password = text; }}
            error={e === 'credentials' || e === 'requiredPassword'} inputRef={p.passwordRef} input="signin-password" />
        </FormField>
        <Button type="submit" variant="primary" block size="lg" label={tt('acct.signIn')} busy={p.snap.state === 'submitting'}
          disabled={p.locked} act="signIn" />
      </SignInForm>
      {p.browser ? (
        <>
          <div className="auth-or" role="separator">{t('common.or')}</div>
          <Button block icon="acct.passkey" label={tt('auth.withPasskey')} act="signInPasskey" onClick={p.onBrowser} />
          <Button block icon="act.external" label={tt('auth.withBrowser')} act="signInBrowser" onClick={p.onBrowser} />
          <p className="t-caption">{t('auth.browserHint')}</p>
        </>
      ) : null}
    </>
  );
}
