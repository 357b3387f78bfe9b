// Name, e-mail and pronoun of the account. A changed e-mail needs the
// current password; nothing else sends it.
import { useRef, useState } from 'react';
import { useI18n } from '../../../app/AppRoot';
import { Button } from '../../../ui/kit/Button';
import { Dialog } from '../../../ui/kit/Dialog';
import { FormActions } from '../../../ui/kit/FormActions';
import { FormField } from '../../../ui/kit/FormField';
import { PasswordField } from '../../../ui/kit/PasswordField';
import { Select } from '../../../ui/kit/Select';
import { TextField } from '../../../ui/kit/TextField';
import type { AccountProfile } from '../../../accounts/account-records';
import { closeOverlayOf, useAccountStore, useLoadedOnOpen, type AccountDialogProps } from './account-overlay';
import { NAME_MAX, profilePatchOf, type ProfileErrors, type ProfileForm, type Pronoun } from './account-forms';

const PRONOUNS: readonly Pronoun[] = ['masculine', 'feminine', 'unspecified'];

const SAVE_ERRORS = { emailUsed: { email: 'admin.err.exists' }, wrongPassword: { password: 'acct.x.wrongPassword' }, failed: { password: 'admin.err.generic' } } as const;

const formOf = (profile: AccountProfile): ProfileForm => ({
  name: profile.displayName, email: profile.email, pronoun: profile.grammaticalGender, password: '',
});

export function EditProfileDialog({ app, focus }: AccountDialogProps) {
  const { t, tt } = useI18n();
  const { store, state } = useAccountStore(app);
  // Until the profile has arrived the form follows it, and saving waits: a blank form must not overwrite the name.
  const ready = state.identity === 'ready';
  useLoadedOnOpen(!ready, store.loadIdentity);
  const [edited, setEdited] = useState<ProfileForm | null>(null);
  const form = edited ?? formOf(state.profile);
  const [errors, setErrors] = useState<ProfileErrors>({});
  const [busy, setBusy] = useState(false);
  // Enter and the button can both ask within one render; one save runs.
  const saving = useRef(false);
  const edit = (patch: Partial<ProfileForm>) => setEdited({ ...form, ...patch });
  const close = () => closeOverlayOf(app, 'editProfile');
  const save = async () => {
    if (saving.current || !ready) return;
    const checked = profilePatchOf(form, state.profile.email);
    if (!checked.ok) return setErrors(checked.errors);
    saving.current = true;
    setErrors({});
    setBusy(true);
    const result = await store.updateProfile(checked.patch);
    saving.current = false;
    setBusy(false);
    if (!result.ok) return setErrors(SAVE_ERRORS[result.error]);
    close();
    app.feedback.toast({ tone: 'success', key: 'acct.x.profileSaved' });
  };
  const message = (key: string | undefined) => (key ? t(key, key === 'auth.err.passwordTooLong' ? { max: NAME_MAX } : undefined) : undefined);
  const footer = (
    <FormActions secondary={<Button label={t('common.cancel')} act="closeOverlay" onClick={close} />}
      primary={<Button variant="primary" label={t('common.save')} act="saveProfile" busy={busy} disabled={!ready} onClick={() => void save()} />} />
  );
  return (
    <Dialog id="editProfile" size="sm" title="acct.x.editProfile" busy={busy} focus={focus} footer={footer}
      onSubmit={() => void save()} onClose={close}>
      <FormField for="acct-profile-name" label={t('auth.name')} error={message(errors.name)}>
        <TextField id="acct-profile-name" autocomplete="name" inputAttrs={{ 'data-autofocus': '' }} value={form.name} error={Boolean(errors.name)} onValueChange={(name) => edit({ name })} />
      </FormField>
      <FormField for="acct-profile-email" label={t('auth.email')} error={message(errors.email)} hint={t('acct.x.emailChangeHint')}>
        <TextField id="acct-profile-email" type="email" ltr autocomplete="email" value={form.email} error={Boolean(errors.email)}
          onValueChange={(email) => edit({ email })} />
      </FormField>
      <FormField for="acct-profile-pronoun" label={t('acct.gender')} hint={t('acct.genderHint')}>
        <Select id="acct-profile-pronoun" value={tt(`acct.gender.${form.pronoun}`)} selected={form.pronoun} child
          options={PRONOUNS.map((p) => ({ value: p, label: `acct.gender.${p}` }))}
          onValueChange={(value) => edit({ pronoun: PRONOUNS.find((p) => p === value) ?? form.pronoun })} />
      </FormField>
      <FormField for="acct-profile-password" label={t('acct.x.confirmWithPassword')} error={message(errors.password)}>
        <PasswordField id="acct-profile-password" noReveal autocomplete="current-password" value={form.password} error={Boolean(errors.password)}
          onValueChange={(password) => edit({ password })} />
      </FormField>
    </Dialog>
  );
}
