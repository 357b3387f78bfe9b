// Turning two-step verification off, confirmed by an authenticator code or,
// after the switch, a recovery code. The code goes as typed, even empty.
import { useState } from 'react';
import { useApp, useI18n } from '../../../../app/AppRoot';
import { K } from '../../../../core/k';
import { Button } from '../../../../ui/kit/Button';
import { ConfirmDialog } from '../../../../ui/kit/ConfirmDialog';
import { FormField } from '../../../../ui/kit/FormField';
import { InlineMessage } from '../../../../ui/kit/InlineMessage';
import { OneTimeCodeField } from '../../../../ui/kit/OneTimeCodeField';
import { TextField } from '../../../../ui/kit/TextField';
import { replaceOverlayOf, TWO_STEP_ROW_BUTTON, type TwoStepDialogProps } from './two-step-store';

type Off = {
  readonly recovery: boolean;
  readonly appCode: string;
  readonly recoveryCode: string;
  readonly error: 'code' | 'failed' | null;
  readonly busy: boolean;
};

export function TwoStepOffDialog({ store, focus }: TwoStepDialogProps) {
  const app = useApp();
  const { t } = useI18n();
  const [s, set] = useState<Off>({ recovery: false, appCode: '', recoveryCode: '', error: null, busy: false });
  const close = () => replaceOverlayOf(app, 'twoStepOff', null);
  const confirm = async () => {
    if (s.busy) return;
    set((v) => ({ ...v, error: null, busy: true }));
    const result = await store.disableTotp(s.recovery ? s.recoveryCode : s.appCode);
    set((v) => ({ ...v, busy: false, error: result.ok ? null : result.error }));
    if (!result.ok) return;
    close();
    app.feedback.toast({ tone: 'info', icon: 'acct.twoStep', key: 'acct.x.twoStepOffDone' });
  };
  const wrong = s.error === 'code';
  const field = s.recovery ? (
    <FormField for="acct-turnoff-recovery" label={t('auth.recoveryCode')}>
      <TextField id="acct-turnoff-recovery" ltr code icon="acct.code" autocomplete="off" value={s.recoveryCode} error={wrong}
        onValueChange={(text) => set((v) => ({ ...v, recoveryCode: text }))} />
    </FormField>
  ) : (
    <FormField for="acct-turnoff-code" label={t('auth.mfaCode')}>
      <OneTimeCodeField id="acct-turnoff-code" length={K.mfaDigits} value={s.appCode} error={wrong}
        onChange={(code) => set((v) => ({ ...v, appCode: code }))} />
    </FormField>
  );
  const body = (
    <div className="set-turnoff">
      {field}
      {s.error ? <InlineMessage tone="error" live>{t(wrong ? 'auth.mfaInvalid' : 'admin.err.generic')}</InlineMessage> : null}
      <Button variant="link" label={t('auth.useRecovery')} act="turnOffMode" onClick={() => set((v) => ({ ...v, recovery: !v.recovery, error: null }))} />
    </div>
  );
  return (
    <ConfirmDialog tone="danger" icon="acct.twoStep" size="md" title="acct.x.turnOffTitle" desc="acct.x.disable2faBody"
      consequences={[{ text: 'acct.x.turnOffLost' }, { text: 'acct.x.turnOffKept', kept: true }]} body={body}
      confirmLabel="acct.x.turnOff" confirmAct="twoStepOff" busy={s.busy} focus={focus} focusAfter={TWO_STEP_ROW_BUTTON}
      onConfirm={() => void confirm()} onCancel={close} />
  );
}
