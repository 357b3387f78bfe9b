// One invitation to the user: who invited them to what, and accept or decline.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { acceptInvitation, declineInvitation } from '../../sharing/page-actions';
import type { InvitationView } from '../../sharing/sharing-page-transport';
import { Avatar } from '../../ui/kit/Avatar';
import { Button } from '../../ui/kit/Button';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { formKey } from './share-dialog-model';

export function InvitationRow({ invitation: inv }: { readonly invitation: InvitationView }) {
  const app = useApp();
  const { t, tt, U, ltr, has, fmt } = useI18n();
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const from = inv.fromName.includes('@') ? ltr(inv.fromName) : U(inv.fromName);
  const accept = async () => {
    setBusy(true);
    setFailed(false);
    const ok = await acceptInvitation(app, inv.code, inv.title);
    setBusy(false);
    setFailed(!ok);
  };
  return (
    <li className="share-person share-invitation">
      <Avatar person={{ name: inv.fromName, slot: inv.fromSlot, initials: inv.fromInitials }} />
      <span className="share-person__text">
        <span className="share-person__name">{t(formKey(has, 'share.x.invitedYou', null, inv.fromGender), { person: from, title: U(inv.title) })}</span>
        <span className="share-person__sub">
          {tt(`share.x.kind.${inv.entity}`)} · {tt('share.x.joinAs', { role: tt(`share.role.${inv.role}`) })} · {fmt.relTime(inv.sentAt)}
        </span>
        {failed ? <InlineMessage tone="error" live>{tt('share.x.acceptFailed')}</InlineMessage> : null}
      </span>
      <span className="share-code__actions row row--4">
        <Button size="sm" variant="tertiary" label={tt('share.x.decline')} aria={tt('share.x.declineNamed', { title: inv.title })} act="declineInvitation" arg={inv.code}
          disabled={busy} onClick={() => void declineInvitation(app, inv.code)} />
        <Button size="sm" variant="primary" label={tt('share.x.accept')} aria={tt('share.x.acceptNamed', { title: inv.title })} act="acceptInvitation" arg={inv.code}
          busy={busy} onClick={() => void accept()} />
      </span>
    </li>
  );
}
