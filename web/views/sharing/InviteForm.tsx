// Inviting a person by e-mail with a role; the error stays tied to the field.
import { useId, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { invitePerson } from '../../sharing/share-actions';
import type { InviteRole } from '../../sharing/share-records';
import { Button } from '../../ui/kit/Button';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { Select } from '../../ui/kit/Select';
import { TextField, isComposing } from '../../ui/kit/TextField';
import { VerifyEmailCallout } from './NotSharedDialog';
import type { ShareOverlay } from './share-overlay';

type InviteError = 'invalid' | 'duplicate' | 'failed' | 'emailUnverified';

const errorKeys: Readonly<Record<Exclude<InviteError, 'emailUnverified'>, string>> = {
  invalid: 'acct.err.emailInvalid', duplicate: 'share.x.inviteDuplicate', failed: 'share.x.inviteFailed',
};

export function InviteForm({ overlay }: { readonly overlay: ShareOverlay }) {
  const app = useApp();
  const { t, tt, ltr } = useI18n();
  const errorId = useId();
  const [email, setEmail] = useState(overlay.inviteEmail ?? '');
  const [role, setRole] = useState<InviteRole>('editor');
  const [error, setError] = useState<InviteError | null>(overlay.inviteError ?? null);
  const [sending, setSending] = useState(false);
  const submit = async () => {
    if (sending || email.trim() === '') return;
    setSending(true);
    const result = await invitePerson(app, overlay.arg, email, role);
    setSending(false);
    if (result.ok) {
      setEmail('');
      setError(null);
    } else setError(result.error);
  };
  const shown = error === null || error === 'emailUnverified' ? null : t(errorKeys[error], { email: ltr(email.trim()) });
  return (
    <div className="share-invite col col--8">
      <div className="share-invite__row row row--8">
        <div className="grow">
          <TextField type="email" ltr icon="acct.email" value={email} placeholder={tt('share.x.emailPlaceholder')} aria={tt('share.x.inviteLabel')}
            autocomplete="off" error={shown !== null} describedBy={error ? errorId : undefined}
            onValueChange={(text) => {
              setEmail(text);
              setError(null);
            }}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && !isComposing(e)) {
                e.preventDefault();
                void submit();
              }
            }} />
        </div>
        <Select aria="share.x.roleLabel" value={tt(`share.role.${role}`)} selected={role} act="inviteRole" child
          options={[{ value: 'editor', label: 'share.role.editor' }, { value: 'viewer', label: 'share.role.viewer' }]}
          onValueChange={(value) => setRole(value === 'viewer' ? 'viewer' : 'editor')} />
        <Button variant="primary" icon="act.invite" label={tt('share.x.invite')} busy={sending} act="invitePerson" onClick={() => void submit()} />
      </div>
      {shown !== null ? <div id={errorId}><InlineMessage tone="error" live>{shown}</InlineMessage></div> : null}
      {error === 'emailUnverified' ? <div id={errorId}><VerifyEmailCallout /></div> : null}
      <p className="t-caption t-secondary">{tt('share.x.roleHints')}</p>
    </div>
  );
}
