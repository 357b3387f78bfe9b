// Changes kept for another account after a refused sign-in: sign in as that
// account, or discard this device's copy and sync with the signed-in one.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { heldReplicaOverlay, openSignInForSync, type HeldReplica } from '../../sync/status/held-replica';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { ConsequenceList, FormActions } from '../../ui/kit/FormActions';
import { InlineMessage } from '../../ui/kit/InlineMessage';

function titleOf(held: HeldReplica): { readonly key: string; readonly params: Readonly<Record<string, string | number>> } {
  const n = held.pending;
  if (n > 0) return held.email ? { key: 'sync.held.title', params: { n, email: held.email } } : { key: 'sync.held.titleUnknown', params: { n } };
  return held.email ? { key: 'sync.held.titleCopy', params: { email: held.email } } : { key: 'sync.held.titleCopyUnknown', params: {} };
}

function HeldPrompt({ app, held }: { readonly app: AppContainer; readonly held: HeldReplica }) {
  const { tt } = useI18n();
  const title = titleOf(held);
  const close = () => app.ui.patch({ overlay: null });
  const discard = () => app.ui.patch({ overlay: heldReplicaOverlay(held, true) });
  const signIn = (email: string) => {
    const kind = app.source.kind === 'server' ? 'server' : 'online';
    openSignInForSync(app.ui, { kind, id: app.source.id, origin: app.source.url ?? null }, email);
  };
  const email = held.email;
  return (
    <Dialog alert icon="acct.signIn" tone="info" size="md" title={<>{tt(title.key, title.params)}</>}
      desc={<>{email ? tt('sync.held.body', { email }) : tt('sync.held.bodyUnknown')}</>} onClose={close}
      footer={email ? (
        <FormActions
          start={<Button variant="tertiary" label={tt('common.notNow')} act="heldLater" onClick={close} />}
          secondary={<Button variant="secondary" label={tt('sync.held.discard')} act="heldDiscard" onClick={discard} />}
          primary={<Button variant="primary" label={tt('mail.land.wrong.switch', { email })} act="heldSignIn" attrs={{ 'data-autofocus': '' }} onClick={() => signIn(email)} />} />
      ) : (
        <FormActions
          start={<Button variant="tertiary" label={tt('common.notNow')} act="heldLater" attrs={{ 'data-autofocus': '' }} onClick={close} />}
          primary={<Button variant="danger" label={tt('sync.held.discard')} act="heldDiscard" onClick={discard} />} />
      )} />
  );
}

function HeldConfirm({ app, held }: { readonly app: AppContainer; readonly held: HeldReplica }) {
  const { tt } = useI18n();
  const [phase, setPhase] = useState<'idle' | 'running' | 'failed'>('idle');
  const running = phase === 'running';
  const run = async () => {
    setPhase('running');
    const sync = app.sync;
    const answer = await sync?.discardHeld().catch(() => ({ ok: false }));
    const still = answer?.ok === true ? await sync?.heldReplica().catch(() => held) : held;
    if (answer?.ok === true && !still) app.ui.patch({ overlay: null });
    else setPhase('failed');
  };
  const close = () => {
    if (!running) app.ui.patch({ overlay: null });
  };
  return (
    <Dialog alert icon="act.delete" tone="danger" size="md" title="sync.held.discardTitle" desc="sync.held.discardDesc"
      busy={running} noClose={running} onClose={close}
      body={(
        <>
          {phase === 'failed' ? <InlineMessage tone="error">{tt('admin.err.generic')}</InlineMessage> : null}
          <ConsequenceList items={[
            ...(held.pending > 0 ? [{ text: 'src.pendingLoss', params: { count: held.pending } }] : []),
            { text: 'sync.held.discardKept', kept: true },
          ]} />
        </>
      )}
      footer={(
        <FormActions
          secondary={<Button variant="secondary" label={tt('common.cancel')} act="closeOverlay" disabled={running} attrs={{ 'data-autofocus': '' }} onClick={close} />}
          primary={<Button variant="danger" label={tt('sync.held.discardBtn')} act="heldDiscardConfirm" busy={running} onClick={() => void run()} />} />
      )} />
  );
}

export function HeldReplicaDialog({ held, confirm }: { readonly held: HeldReplica; readonly confirm: boolean }) {
  const app = useApp();
  return confirm ? <HeldConfirm app={app} held={held} /> : <HeldPrompt app={app} held={held} />;
}
