// Deleting the account, then signing this device out of it. Once the server
// has deleted the account, confirming again repeats only the sign-out.
import { useRef, useState } from 'react';
import { useI18n } from '../../../app/AppRoot';
import { accountSourceName } from '../../../accounts/account-source-name';
import { K } from '../../../core/k';
import { Button } from '../../../ui/kit/Button';
import { RadioGroup } from '../../../ui/kit/ChoiceGroup';
import { ConfirmDialog } from '../../../ui/kit/ConfirmDialog';
import { FormField } from '../../../ui/kit/FormField';
import { OneTimeCodeField } from '../../../ui/kit/OneTimeCodeField';
import { PasswordField } from '../../../ui/kit/PasswordField';
import { TextField } from '../../../ui/kit/TextField';
import { closeOverlayOf, rowButton, useAccountStore, useLoadedOnOpen, type AccountDialogProps } from './account-overlay';
import { accountEmailOf, DELETE_ERROR_KEYS, deletionBody, deletionReady, type DeleteError, type DeleteFields } from './delete-account-form';

export type DeletedSignOut = (choice: 'keep' | 'remove') => Promise<void>;
type Phase = 'idle' | 'deleting' | 'signingOut';
type Progress = { readonly phase: Phase; readonly deleted: boolean; readonly error: DeleteError | null };

const BUSY_LABELS: Readonly<Record<Phase, string | undefined>> = { idle: undefined, deleting: 'acct.x.deleting', signingOut: 'signout.signingOut' };

function DeleteFieldsBlock({ fields, edit, email, twoStep, error }: {
  readonly fields: DeleteFields;
  readonly edit: (patch: Partial<DeleteFields>) => void;
  readonly email: string;
  readonly twoStep: boolean;
  readonly error: DeleteError | null;
}) {
  const { t, ltr } = useI18n();
  const code = fields.recovery ? (
    <FormField for="acct-delete-recovery" label={t('auth.recoveryCode')}>
      <TextField id="acct-delete-recovery" ltr code autocomplete="off" value={fields.recoveryCode} error={error === 'code'}
        onValueChange={(recoveryCode) => edit({ recoveryCode })} />
    </FormField>
  ) : (
    <FormField for="acct-delete-code" label={t('auth.mfaCode')}>
      <OneTimeCodeField id="acct-delete-code" length={K.mfaDigits} autoComplete="one-time-code" value={fields.code} error={error === 'code'}
        onChange={(next) => edit({ code: next })} />
    </FormField>
  );
  return (
    <div className="set-delete">
      <FormField for="acct-delete-confirm" label={t('acct.x.deleteType', { email: ltr(email) })}>
        <TextField id="acct-delete-confirm" type="email" ltr autocomplete="off" inputAttrs={{ 'data-autofocus': '' }} value={fields.confirmation}
          error={error === 'confirm'} onValueChange={(confirmation) => edit({ confirmation })} />
      </FormField>
      <FormField for="acct-delete-password" label={t('acct.x.currentPassword')}>
        <PasswordField id="acct-delete-password" noReveal autocomplete="current-password" value={fields.password} error={error === 'wrongPassword'}
          onValueChange={(password) => edit({ password })} />
      </FormField>
      {twoStep ? code : null}
      {twoStep ? <Button variant="link" label={t('auth.useRecovery')} act="deleteCodeMode" onClick={() => edit({ recovery: !fields.recovery })} /> : null}
    </div>
  );
}

export function DeleteAccountDialog({ app, focus, signOutDeleted }: AccountDialogProps & { readonly signOutDeleted: DeletedSignOut }) {
  const { t, tt, U } = useI18n();
  const { store, state } = useAccountStore(app);
  const [fields, setFields] = useState<DeleteFields>({ confirmation: '', password: '', code: '', recoveryCode: '', recovery: false });
  const [choice, setChoice] = useState<'keep' | 'remove'>('keep');
  const [progress, setProgress] = useState<Progress>({ phase: 'idle', deleted: false, error: null });
  // The phase as of this instant: a second press before the next render must not send a second deletion.
  const live = useRef<Progress>(progress);
  const move = (next: Progress) => {
    live.current = next;
    setProgress(next);
  };
  // The address to type and whether a code is asked come from the profile.
  useLoadedOnOpen(state.identity !== 'ready', store.loadIdentity);
  const email = accountEmailOf(state);
  const twoStep = state.profile.mfaEnabled;
  const close = () => closeOverlayOf(app, 'deleteAccount');
  const confirm = async () => {
    if (live.current.phase !== 'idle') return;
    let deleted = live.current.deleted;
    if (!deleted) {
      move({ phase: 'deleting', deleted, error: null });
      const result = await store.deleteAccount(deletionBody(fields, twoStep));
      if (!result.ok) return move({ phase: 'idle', deleted, error: result.error });
      deleted = true;
    }
    move({ phase: 'signingOut', deleted, error: null });
    try {
      // A successful sign-out reopens the window, which ends this dialog.
      await signOutDeleted(choice);
    } catch (error) {
      console.warn('[sign-out] the deleted account could not finish signing out', error);
      move({ phase: 'idle', deleted, error: 'signOut' });
    }
  };
  const busy = progress.phase !== 'idle';
  const source = accountSourceName(app, app.source.kind, tt);
  const choiceBlock = (
    <div className="set-delete-choice">
      <RadioGroup label={tt('acct.x.deleteTitle')} layout="rich" value={choice} disabled={busy}
        onValueChange={(value) => !busy && setChoice(value === 'remove' ? 'remove' : 'keep')}
        options={[
          { value: 'keep', label: t('signout.keep'), desc: t('signout.keepHint') },
          { value: 'remove', label: t('signout.remove'), desc: t('acct.x.deleteRemoveHint') },
        ]} />
    </div>
  );
  return (
    <ConfirmDialog size="md" icon="act.delete" title="acct.x.deleteTitle" desc={<>{t('acct.x.deleteBody', { source: U(source) })}</>}
      consequences={[
        { text: 'acct.x.deleteLostData' }, { text: 'acct.x.deleteLostShares' }, { text: 'acct.x.deleteLostSignIn' },
        ...(choice === 'keep' ? [{ text: 'acct.x.deleteKept', kept: true }] : []),
      ]}
      choice={choiceBlock}
      body={progress.deleted ? null : <DeleteFieldsBlock fields={fields} edit={(patch) => setFields((f) => ({ ...f, ...patch }))} email={email} twoStep={twoStep} error={progress.error} />}
      confirmLabel={progress.deleted ? 'common.retry' : 'acct.x.deleteAccount'} confirmAct="deleteAccount"
      confirmDisabled={!progress.deleted && !deletionReady(fields, email, twoStep)} busy={busy} busyLabel={BUSY_LABELS[progress.phase]}
      error={progress.error ? DELETE_ERROR_KEYS[progress.error] : undefined}
      focus={focus} focusAfter={rowButton('deleteAccount')} onConfirm={() => void confirm()} onCancel={close} />
  );
}
