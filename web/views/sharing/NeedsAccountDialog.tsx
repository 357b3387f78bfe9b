// Sharing from this device: it needs an account first.
import { useApp, useI18n } from '../../app/AppRoot';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { closeOverlay } from './share-overlay';

export function NeedsAccountDialog({ title }: { readonly title: string }) {
  const app = useApp();
  const { t, tt, U } = useI18n();
  return (
    <Dialog icon="nav.sharing" size="sm" title={<>{t('share.x.title', { title: U(title) })}</>} desc="share.x.localNoCollab"
      body={<Callout tone="neutral" icon="data.device">{tt('share.x.needsAccount')}</Callout>}
      onClose={() => closeOverlay(app)}
      footer={(
        <FormActions secondary={<Button label={tt('common.notNow')} act="closeOverlay" onClick={() => closeOverlay(app)} />}
          primary={<Button variant="primary" label={tt('acct.signIn')} act="signIn" arg="online"
            onClick={() => app.ui.patch({ overlay: { type: 'signIn', arg: 'online' } })} />} />
      )} />
  );
}
