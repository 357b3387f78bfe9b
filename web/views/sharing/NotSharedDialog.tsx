// A list or project nobody shares yet: what sharing does, and the button
// that shares it. Once the share exists the owner dialog takes over.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { sendVerificationEmail } from '../../accounts/send-verification-email';
import { createShare } from '../../sharing/share-actions';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { Icon } from '../../ui/icon';
import { closeOverlay } from './share-overlay';

export function VerifyEmailCallout() {
  const app = useApp();
  const { tt } = useI18n();
  const [sending, setSending] = useState(false);
  const send = async () => {
    setSending(true);
    await sendVerificationEmail(app);
    setSending(false);
  };
  return (
    <Callout tone="info" actions={<Button size="sm" variant="tertiary" label={tt('acct.x.sendLinkAgain')} busy={sending} act="sendLinkAgain" onClick={() => void send()} />}>
      {tt('share.x.verifyEmailFirst')}
    </Callout>
  );
}

export function NotSharedDialog({ entityId, kind, title }: { readonly entityId: string; readonly kind: 'list' | 'project'; readonly title: string }) {
  const app = useApp();
  const { t, tt, U } = useI18n();
  const [busy, setBusy] = useState(false);
  const [unverified, setUnverified] = useState(false);
  const share = async () => {
    setBusy(true);
    const result = await createShare(app, entityId);
    setBusy(false);
    setUnverified(!result.ok && result.error === 'emailUnverified');
  };
  const body = (
    <div className="col col--12">
      {unverified ? <VerifyEmailCallout /> : null}
      <ul className="share-how">
        {['share.x.how1', 'share.x.how2', 'share.x.how3'].map((key) => (
          <li key={key} className="row row--8"><Icon name="fb.success" size="sm" />{tt(key)}</li>
        ))}
      </ul>
    </div>
  );
  return (
    <Dialog icon="nav.sharing" size="md" title={<>{t('share.x.title', { title: U(title) })}</>} desc={`share.x.notSharedDesc.${kind}`}
      body={body} busy={busy} onClose={() => closeOverlay(app)}
      footer={(
        <FormActions secondary={<Button label={tt('common.cancel')} act="closeOverlay" disabled={busy} onClick={() => closeOverlay(app)} />}
          primary={<Button variant="primary" icon="act.share" label={tt(`share.x.shareBtn.${kind}`)} busy={busy} act="createShare" arg={entityId}
            onClick={() => void share()} />} />
      )} />
  );
}
