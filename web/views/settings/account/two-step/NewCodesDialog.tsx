// New recovery codes: asked only after a confirmation; the new list then
// replaces the confirmation in the same overlay until the person is done.
import { useState } from 'react';
import { useApp, useI18n } from '../../../../app/AppRoot';
import { Callout } from '../../../../ui/feedback/Banner';
import { Button } from '../../../../ui/kit/Button';
import { ConfirmDialog } from '../../../../ui/kit/ConfirmDialog';
import { Dialog } from '../../../../ui/kit/Dialog';
import { FormActions } from '../../../../ui/kit/FormActions';
import { RecoveryCodesBlock } from './RecoveryCodesBlock';
import { replaceOverlayOf, TWO_STEP_ROW_BUTTON, type TwoStepDialogProps } from './two-step-store';

const codesOf = (value: unknown): readonly string[] =>
  Array.isArray(value) ? value.filter((c): c is string => typeof c === 'string') : [];

export function NewCodesDialog({ store, overlay, focus }: TwoStepDialogProps) {
  const app = useApp();
  const { t } = useI18n();
  const [busy, setBusy] = useState(false);
  const codes = codesOf(overlay.codes);
  const close = () => replaceOverlayOf(app, 'newCodes', null);
  const confirm = async () => {
    if (busy) return;
    setBusy(true);
    const result = await store.newRecoveryCodes();
    setBusy(false);
    if (result.ok) {
      replaceOverlayOf(app, 'newCodes', { type: 'newCodes', step: 'codes', codes: result.value });
      return;
    }
    app.feedback.report({ kind: 'transient', key: 'admin.err.generic', group: 'd066.codes' });
    close();
  };
  if (overlay.step !== 'codes' && codes.length === 0) {
    return (
      <ConfirmDialog tone="info" icon="acct.twoStep" title="acct.x.newCodes" desc="acct.codes.newConfirm" confirmLabel="acct.x.newCodes"
        confirmAct="newCodes" busy={busy} focus={focus} focusAfter={TWO_STEP_ROW_BUTTON} onConfirm={() => void confirm()} onCancel={close} />
    );
  }
  return (
    <Dialog id="newCodes" size="md" icon="acct.twoStep" tone="info" title="acct.x.codesTitle" desc="acct.x.codesIntro" focus={focus}
      focusAfter={TWO_STEP_ROW_BUTTON} onClose={close}
      footer={<FormActions primary={<Button variant="primary" label={t('common.done')} act="closeOverlay" onClick={close} />} />}>
      <RecoveryCodesBlock codes={codes} />
      <Callout tone="warning" icon="fb.warning">{t('acct.x.codesWarn')}</Callout>
    </Dialog>
  );
}
