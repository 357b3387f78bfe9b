// Syncing this device with a server: both sides are combined once, then the
// program restarts bound. Cancelling or closing aborts the binding; the
// sign-in dialog that takes this one's place does not.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { bindAppToServer } from '../../sources/flows/app-flows';
import { Callout } from '../../ui/feedback/Banner';
import { ConfirmDialog } from '../../ui/kit/ConfirmDialog';
import { useSourceName } from './use-sources';

export function BindDeviceDialog({ server }: { readonly server: DataSource }) {
  const app = useApp();
  const { t } = useI18n();
  const name = useSourceName()(server);
  const [phase, setPhase] = useState<'ready' | 'busy' | 'failed'>('ready');
  const [abort] = useState(() => new AbortController());
  const close = () => {
    abort.abort();
    app.ui.patch({ overlay: null });
  };
  const bind = () => {
    setPhase('busy');
    bindAppToServer(app, server, abort.signal).then((ok) => {
      if (ok) {
        app.feedback.toast({ key: 'src.bind.done', params: { name }, icon: 'data.server' });
        app.ui.patch({ overlay: null });
        return;
      }
      if (abort.signal.aborted) return;
      setPhase('failed');
      app.feedback.error({ key: 'admin.err.generic' });
    }, () => {
      setPhase('failed');
      app.feedback.error({ key: 'admin.err.generic' });
    });
  };
  return (
    <ConfirmDialog icon="data.server" tone="info" size="md"
      title={<>{t('src.bind.title', { name })}</>} desc={<>{t('src.bind.desc', { name })}</>}
      confirmLabel="src.bind.btn" confirmAct="srcBind" confirmArg={server.id} busy={phase === 'busy'}
      error={phase === 'failed' ? 'admin.err.generic' : undefined}
      consequences={[
        { text: 'src.bind.here', params: { name }, kept: true },
        { text: 'src.bind.there', params: { name }, kept: true },
        { text: 'src.switch.nothingDeleted', kept: true },
      ]}
      body={<Callout tone="info" icon="acct.signIn">{t('src.bind.signIn', { name })}</Callout>}
      onConfirm={bind} onCancel={close} />
  );
}
