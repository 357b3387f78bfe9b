// Stopping this device's sync with a server, after a fresh count of the
// changes that have not reached it yet.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { unbindDeviceFlow } from '../../sources/flows/unbind-device-flow';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { ConfirmDialog } from '../../ui/kit/ConfirmDialog';
import { useSourceName } from './use-sources';
import { useUnsyncedCount } from './use-unsynced-count';

export function UnbindDeviceDialog({ server }: { readonly server: DataSource }) {
  const app = useApp();
  const { t, tt } = useI18n();
  const name = useSourceName()(server);
  const [flow] = useState(() => unbindDeviceFlow(app));
  const count = useUnsyncedCount(flow);
  const close = () => app.ui.patch({ overlay: null });
  const failed = count.phase === 'failed';
  const pending = count.phase === 'ready' && count.pending > 0;
  return (
    <ConfirmDialog icon="sync.offline" tone="info" size="md"
      title="src.unbind.title" desc={<>{t('src.unbind.desc', { name })}</>}
      confirmLabel={failed ? 'common.retry' : 'src.unbind.btn'} confirmAct="srcUnbind" confirmArg={server.id}
      busy={count.phase === 'loading' || count.phase === 'busy'} confirmDisabled={count.syncing}
      error={failed ? 'admin.err.generic' : undefined}
      notice={pending ? <Callout tone="warning">{t('src.unbind.pending', { n: count.pending, name })}</Callout> : null}
      consequences={[
        { text: 'src.unbind.here', kept: true },
        { text: 'src.unbind.there', params: { name }, kept: true },
        { text: 'src.switch.nothingDeleted', kept: true },
      ]}
      start={pending ? <Button variant="tertiary" label={tt('sync.now')} act="srcSyncFirst" busy={count.syncing} onClick={count.sync} /> : null}
      onConfirm={() => (failed ? count.retry() : count.run(flow.stop, () => {
        app.feedback.toast({ key: 'src.unbind.done', params: { name }, icon: 'data.device' });
        close();
      }))}
      onCancel={close} />
  );
}
