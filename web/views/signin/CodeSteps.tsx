// The two-step code, the recovery code, and the ways back in without either.
import { useEffect, useId, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import { formatRecoveryCode } from '../../accounts/sign-up-rules';
import type { SignInEvent, SignInSnapshot } from '../../accounts/sign-in-machine';
import { K } from '../../core/k';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { FormField } from '../../ui/kit/FormField';
import { OneTimeCodeField } from '../../ui/kit/OneTimeCodeField';
import { TextField } from '../../ui/kit/TextField';
import { SignInForm } from './SignInForm';

type CodeProps = {
  readonly snap: SignInSnapshot;
  readonly code: string;
  readonly onCode: (code: string) => void;
  readonly dispatch: (event: SignInEvent) => void;
};

/** The code field's id; it takes the focus when shown and whenever the error turns to or from "code". */
function useCodeField(snap: SignInSnapshot) {
  const id = `c${useId().replace(/\W/g, '')}`;
  const wrong = snap.error === 'code';
  useEffect(() => {
    const input = document.getElementById(id) as HTMLInputElement | null;
    input?.focus();
    if (wrong) input?.select();
  }, [id, wrong]);
  return { id, wrong };
}

function CodeLinks({ other, dispatch }: { readonly other: 'recovery' | 'twoStep'; readonly dispatch: CodeProps['dispatch'] }) {
  const { tt } = useI18n();
  return (
    <div className="auth-links">
      <Button variant="link" label={tt(other === 'recovery' ? 'auth.useRecovery' : 'auth.useApp')} onClick={() => dispatch({ type: 'step', step: other })} />
      <Button variant="link" label={tt('auth.cantUse')} onClick={() => dispatch({ type: 'step', step: 'lockedOut' })} />
    </div>
  );
}

/** A code field, its verify button and the links to the other ways in. */
function CodeForm({ snap, busy, other, onVerify, dispatch, children }: {
  readonly snap: SignInSnapshot;
  readonly busy: boolean;
  readonly other: 'recovery' | 'twoStep';
  readonly onVerify: () => void;
  readonly dispatch: CodeProps['dispatch'];
  readonly children: ReactNode;
}) {
  const { tt } = useI18n();
  return (
    <>
      <SignInForm onSubmit={onVerify}>
        {children}
        <Button type="submit" variant="primary" block size="lg" label={tt('auth.verify')} busy={busy}
          disabled={snap.error === 'throttled' && snap.lockedUntil !== null} />
      </SignInForm>
      <CodeLinks other={other} dispatch={dispatch} />
    </>
  );
}

export function TwoStepForm({ snap, code, onCode, dispatch }: CodeProps) {
  const { t } = useI18n();
  const { id, wrong } = useCodeField(snap);
  return (
    <CodeForm snap={snap} busy={snap.state === 'verifying'} other="recovery" dispatch={dispatch} onVerify={() => dispatch({ type: 'verify', code })}>
      <FormField for={id} label={t('auth.mfaCode')} error={wrong ? t('auth.mfaInvalid') : undefined}
        hint={wrong ? undefined : t('auth.mfaHint', { n: K.totpPeriodSec })}>
        <OneTimeCodeField id={id} value={code} error={wrong} onChange={onCode} onSubmit={(c) => dispatch({ type: 'verify', code: c })} />
      </FormField>
    </CodeForm>
  );
}

export function RecoveryForm({ snap, code, onCode, dispatch }: CodeProps) {
  const { t } = useI18n();
  const { id, wrong } = useCodeField(snap);
  return (
    <CodeForm snap={snap} busy={snap.state === 'verifying-recovery'} other="twoStep" dispatch={dispatch} onVerify={() => dispatch({ type: 'verify', code })}>
      <FormField for={id} label={t('auth.recoveryCode')} error={wrong ? t('auth.recoveryInvalid') : undefined}
        hint={wrong ? undefined : t('auth.recoveryHint')}>
        <TextField id={id} ltr code icon="acct.code" placeholder="XXXX-XXXX" value={code} error={wrong} autocomplete="off"
          onValueChange={(text) => onCode(formatRecoveryCode(text))} />
      </FormField>
    </CodeForm>
  );
}

export function HelpSteps({ snap, supportEmail, onContact, dispatch }: {
  readonly snap: SignInSnapshot;
  readonly supportEmail: string | null;
  readonly onContact: () => void;
  readonly dispatch: CodeProps['dispatch'];
}) {
  const { t, tt } = useI18n();
  const email = { ltr: snap.email, as: 'bdi' };
  return (
    <ol className="auth-steps">
      <li>
        <Icon name="acct.code" />
        <div><strong>{t('auth.locked.codesTitle')}</strong><p>{t('auth.locked.codesBody')}</p>
          <Button size="sm" label={tt('auth.useRecovery')} onClick={() => dispatch({ type: 'step', step: 'recovery' })} /></div>
      </li>
      <li>
        <Icon name="acct.devices" />
        <div><strong>{t('auth.locked.deviceTitle')}</strong><p>{t('auth.locked.deviceBody')}</p></div>
      </li>
      <li>
        <Icon name="obj.person" />
        <div><strong>{t('auth.locked.adminTitle')}</strong>
          <p>{t(snap.source === 'server' ? 'auth.lockedOut' : 'auth.locked.supportBody', { email })}</p>
          {snap.source === 'online' && supportEmail ? (
            <Button size="sm" iconEnd="act.external" label={tt('auth.locked.contact')} onClick={onContact} />
          ) : null}
        </div>
      </li>
    </ol>
  );
}
