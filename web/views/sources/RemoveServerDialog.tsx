// Removing a server with its copy on this device, after a fresh count of
// what would be lost. The open server is left for This device first, and the
// server this device syncs with is unbound; both restart the program.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { removeServerFlow } from '../../sources/flows/app-flows';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { ConfirmDialog } from '../../ui/kit/ConfirmDialog';
import { useUnsyncedCount } from './use-unsynced-count';

export function RemoveServerDialog({ server }: { readonly server: DataSource }) {
  const app = useApp();
  const { t, tt } = useI18n();
  const open = server.id === app.source.id;
  const [flow] = useState(() => removeServerFlow(app, server));
  const count = useUnsyncedCount(flow, { pending: open ? app.ui.get().pending : 0 });
  const close = () => app.ui.patch({ overlay: null });
  const failed = count.phase === 'failed';
  const atRisk = count.phase === 'ready' && (count.pending > 0 || count.uncertain);
  const openToSync = () => app.ui.patch({ overlay: { type: 'switchSource', arg: server.id, from: 'settings' } });
  return (
    <ConfirmDialog icon="act.delete" tone="danger" size="md"
      title={<>{t('src.remove.title', { name: server.label })}</>} desc="src.remove.desc"
      confirmLabel={failed ? 'common.retry' : 'src.remove.btn'} confirmAct="srcRemove" confirmArg={server.id}
      busy={count.phase === 'loading' || count.phase === 'busy'} confirmDisabled={count.syncing}
      error={failed ? 'admin.err.generic' : undefined}
      notice={(
        <>
          {open ? <p>{tt('src.removeOpen')}</p> : null}
          {atRisk ? (count.uncertain
            ? <Callout tone="danger">{tt('src.remove.unknownPending')}</Callout>
            : <Callout tone="warning">{t('src.pendingLoss', { count: count.pending })}</Callout>) : null}
        </>
      )}
      consequences={[
        { text: 'src.remove.lost' },
        { text: 'src.remove.keptServer', kept: true },
        { text: 'src.remove.keptOther', kept: true },
      ]}
      start={atRisk ? (
        <Button variant="tertiary" label={tt(count.uncertain ? 'src.openToSync' : 'sync.now')} act="srcSyncFirst" arg={server.id}
          busy={count.syncing} onClick={count.uncertain || !flow.canSync ? openToSync : count.sync} />
      ) : null}
      onConfirm={() => (failed ? count.retry() : count.run(flow.remove, close))} onCancel={close} />
  );
}
