// Download everything again: rebuilds this device's copy of the open source.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { resyncFlow } from '../../sources/flows/resync-flow';
import { currentSourceOf } from '../../sources/source-switcher-of';
import { ConfirmDialog } from '../../ui/kit/ConfirmDialog';
import { Button } from '../../ui/kit/Button';
import { boundServerOf } from '../../sources/flows/unbind-device-flow';
import { useSourceName } from './use-sources';
import { useUnsyncedCount } from './use-unsynced-count';

export function ResyncConfirm() {
  const app = useApp();
  const { t, tt } = useI18n();
  const nameOf = useSourceName();
  const open = currentSourceOf(app);
  const server = open.kind === 'device' ? boundServerOf(app) : open;
  const name = nameOf(server ?? open);
  const [flow] = useState(() => resyncFlow(app));
  const count = useUnsyncedCount(flow);
  const close = () => app.ui.patch({ overlay: null });
  const failed = count.phase === 'failed';
  const pending = count.phase === 'ready' && count.pending > 0;
  return (
    <ConfirmDialog icon="sync.syncing" tone={pending ? 'danger' : 'info'} size="md"
      title="src.resync.title" desc={<>{t('src.resync.desc', { name })}</>}
      confirmLabel={failed ? 'common.retry' : pending ? 'src.resync.anyway' : 'src.resync.confirm'}
      confirmVariant={pending ? 'danger' : 'primary'} confirmAct="srcResync"
      busy={count.phase === 'loading' || count.phase === 'busy'} confirmDisabled={count.syncing}
      error={failed ? 'admin.err.generic' : undefined}
      consequences={[
        ...(pending ? [{ text: 'src.pendingLoss', params: { count: count.pending } }] : []),
        { text: 'src.resync.keptServer', kept: true },
        { text: 'src.resync.keptSettings', kept: true },
      ]}
      start={pending ? <Button variant="tertiary" label={tt('sync.now')} act="srcSyncFirst" busy={count.syncing} onClick={count.sync} /> : null}
      onConfirm={() => (failed ? count.retry() : count.run(flow.stop, close))}
      onCancel={close} />
  );
}
