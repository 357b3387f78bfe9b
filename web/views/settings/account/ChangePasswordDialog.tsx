// A new password for the account. The server signs the other devices out;
// this one keeps the fresh tokens the store saved.
import { useRef, useState } from 'react';
import { useI18n } from '../../../app/AppRoot';
import { K } from '../../../core/k';
import { Callout } from '../../../ui/feedback/Banner';
import { Button } from '../../../ui/kit/Button';
import { Dialog } from '../../../ui/kit/Dialog';
import { FormActions } from '../../../ui/kit/FormActions';
import { FormField } from '../../../ui/kit/FormField';
import { PasswordField } from '../../../ui/kit/PasswordField';
import { closeOverlayOf, useAccountStore, type AccountDialogProps } from './account-overlay';
import { passwordFormError, type PasswordErrors } from './account-forms';

type Fields = { readonly current: string; readonly next: string; readonly again: string };

export function ChangePasswordDialog({ app, focus }: AccountDialogProps) {
  const { t } = useI18n();
  const { store } = useAccountStore(app);
  const [fields, setFields] = useState<Fields>({ current: '', next: '', again: '' });
  const [errors, setErrors] = useState<PasswordErrors>({});
  const [busy, setBusy] = useState(false);
  const saving = useRef(false);
  const edit = (patch: Partial<Fields>) => setFields((f) => ({ ...f, ...patch }));
  const close = () => closeOverlayOf(app, 'changePassword');
  const save = async () => {
    if (saving.current) return;
    const invalid = passwordFormError(fields.next, fields.again);
    if (invalid) return setErrors(invalid);
    saving.current = true;
    setErrors({});
    setBusy(true);
    const result = await store.changePassword({ currentPassword: fields.current, newPassword: fields.next });
    saving.current = false;
    setBusy(false);
    if (!result.ok) return setErrors({ current: result.error === 'wrongPassword' ? 'acct.x.wrongPassword' : 'admin.err.generic' });
    close();
    app.feedback.toast({ tone: 'success', key: 'acct.x.passwordChanged' });
  };
  const rule = t('auth.passwordRule', { count: K.passwordMin });
  const footer = (
    <FormActions secondary={<Button label={t('common.cancel')} act="closeOverlay" onClick={close} />}
      primary={<Button variant="primary" label={t('acct.x.changePassword')} act="changePassword" busy={busy} onClick={() => void save()} />} />
  );
  return (
    <Dialog id="changePassword" size="sm" title="acct.x.changePassword" desc="acct.x.changePasswordDesc" busy={busy} focus={focus}
      footer={footer} onSubmit={() => void save()} onClose={close}>
      <FormField for="acct-password-current" label={t('acct.x.currentPassword')} error={errors.current ? t(errors.current) : undefined}>
        <PasswordField id="acct-password-current" noReveal autocomplete="current-password" inputAttrs={{ 'data-autofocus': '' }}
          value={fields.current} error={Boolean(errors.current)} onValueChange={(current) => edit({ current })} />
      </FormField>
      <FormField for="acct-password-new" label={t('acct.x.newPassword')} error={errors.next ? rule : undefined} hint={rule}>
        <PasswordField id="acct-password-new" noReveal autocomplete="new-password" value={fields.next} error={Boolean(errors.next)}
          onValueChange={(next) => edit({ next })} />
      </FormField>
      <FormField for="acct-password-again" label={t('acct.x.confirmNewPassword')} error={errors.again ? t(errors.again) : undefined}>
        <PasswordField id="acct-password-again" noReveal autocomplete="new-password" value={fields.again} error={Boolean(errors.again)}
          onValueChange={(again) => edit({ again })} />
      </FormField>
      <Callout tone="info" icon="fb.info">{t('acct.x.passwordSignsOut')}</Callout>
    </Dialog>
  );
}
