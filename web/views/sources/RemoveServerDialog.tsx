// Removing a server not in use: a fresh count of what would be lost, then its
// copy, credentials and entry go. Opening it to sync first is one click away.
import { useEffect, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { createTokenStore } from '../../accounts/token-store';
import { countServerWork, removeIdleServer, type RemovalCount, type ServerRemovalPort } from '../../sources/remove-server';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { ConfirmDialog } from '../../ui/kit/ConfirmDialog';

type Phase = 'loading' | 'ready' | 'busy' | 'failed';

function usePort(): ServerRemovalPort {
  const { platform } = useApp();
  const [port] = useState<ServerRemovalPort>(() => {
    const tokens = createTokenStore({ secrets: platform.secrets, clock: platform.clock });
    return { storage: platform.storage, replicas: platform.replicas, journal: platform.journal, forgetCredentials: (id) => tokens.forget(id) };
  });
  return port;
}

export function RemoveServerDialog({ server }: { readonly server: DataSource }) {
  const app = useApp();
  const { t, tt } = useI18n();
  const port = usePort();
  const [phase, setPhase] = useState<Phase>('loading');
  const [count, setCount] = useState<RemovalCount>({ pending: 0, uncertain: false });
  const recount = () => {
    setPhase('loading');
    countServerWork(port, server).then((c) => {
      setCount(c);
      setPhase('ready');
    }, () => setPhase('failed'));
  };
  // Counted once when the dialog opens; the buttons count again after a failure.
  useEffect(recount, []);
  const close = () => app.ui.patch({ overlay: null });
  const remove = async () => {
    if (phase === 'failed') return recount();
    if (phase !== 'ready') return;
    setPhase('busy');
    try {
      await removeIdleServer(port, server);
      close();
    } catch (error) {
      console.warn('[data] removing a server failed', error);
      setPhase('failed');
    }
  };
  const atRisk = phase === 'ready' && (count.pending > 0 || count.uncertain);
  return (
    <ConfirmDialog icon="act.delete" tone="danger" size="md"
      title={<>{t('src.remove.title', { name: server.label })}</>} desc="src.remove.desc"
      confirmLabel={phase === 'failed' ? 'common.retry' : 'src.remove.btn'} confirmAct="srcRemove" confirmArg={server.id}
      busy={phase === 'loading' || phase === 'busy'} error={phase === 'failed' ? 'admin.err.generic' : undefined}
      notice={atRisk ? (count.uncertain
        ? <Callout tone="danger">{tt('src.remove.unknownPending')}</Callout>
        : <Callout tone="warning">{t('src.pendingLoss', { count: count.pending })}</Callout>) : null}
      consequences={[
        { text: 'src.remove.lost' },
        { text: 'src.remove.keptServer', kept: true },
        { text: 'src.remove.keptOther', kept: true },
      ]}
      start={atRisk ? (
        <Button variant="tertiary" label={tt(count.uncertain ? 'src.openToSync' : 'sync.now')} act="srcOpen" arg={server.id}
          onClick={() => app.ui.patch({ overlay: { type: 'switchSource', arg: server.id, from: 'settings' } })} />
      ) : null}
      onConfirm={() => void remove()} onCancel={close} />
  );
}
