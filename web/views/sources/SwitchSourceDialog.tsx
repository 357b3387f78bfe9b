// Opening another data source: what stays where, then the switcher's steps
// (checking, signing in) until the program restarts into it.
import { useEffect } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { ConsequenceList, FormActions } from '../../ui/kit/FormActions';
import { useSourceName, useSwitcher } from './use-sources';

const KIND_ICON: Readonly<Record<DataSource['kind'], string>> = { device: 'data.device', online: 'data.online', server: 'data.server' };

export function SwitchSourceDialog({ target }: { readonly target: DataSource }) {
  const app = useApp();
  const { t, tt } = useI18n();
  const nameOf = useSourceName();
  const [switcher, state] = useSwitcher(app);
  const aimed = state.target?.id === target.id;
  // Opened once per target (the dialog is keyed by it); later phases belong to the switcher.
  useEffect(() => {
    const now = switcher.get();
    if (now.target?.id !== target.id || now.phase === 'closed' || now.phase === 'unreachable') switcher.open(target);
  }, [switcher, target.id]);
  useEffect(() => {
    if (aimed && state.phase === 'unreachable') app.ui.patch({ overlay: { type: 'unreachable', arg: target.id } });
  }, [app, aimed, state.phase, target.id]);
  const name = nameOf(target);
  const current = nameOf(state.current);
  const checking = aimed && (state.phase === 'checking' || state.phase === 'signing-in' || state.phase === 'reloading');
  const syncing = aimed && state.phase === 'syncing';
  // Opened from the sync popover, a cancel goes back to it.
  const from = (app.ui.get().overlay as { from?: unknown } | null)?.from;
  const close = () => {
    switcher.cancel();
    app.ui.patch({ overlay: from === 'sync' ? { type: 'sync' } : null });
  };
  const unsynced = state.pending > 0 || checking;
  const signInFirst = target.kind === 'server' || (target.kind === 'online' && state.current.kind === 'device');
  const kept = (
    <ConsequenceList items={[
      { text: 'src.switch.kept', params: { current }, kept: true },
      { text: 'src.switch.nothingDeleted', kept: true },
      { text: 'src.switch.drafts', kept: true },
    ]} />
  );
  const body = unsynced ? (
    <>
      {state.pending > 0 ? <Callout tone="warning">{t('source.confirm.pending', { n: state.pending, current })}</Callout> : null}
      {state.syncFailed ? <Callout tone="danger" title={tt('sync.error')}>{tt('sync.errorBodySrc', { source: current })}</Callout> : null}
      {state.writeFailed ? <Callout tone="danger">{tt('admin.err.generic')}</Callout> : null}
      {kept}
    </>
  ) : (
    <>
      {state.writeFailed ? <Callout tone="danger">{tt('admin.err.generic')}</Callout> : null}
      {kept}
      {signInFirst ? <Callout tone="info" icon="acct.signIn">{t('src.switch.signInFirst', { name })}</Callout> : null}
    </>
  );
  const cancel = (focus: boolean) => (
    <Button label={tt('common.cancel')} variant={unsynced && !checking ? 'tertiary' : 'secondary'} act="closeOverlay"
      attrs={focus ? { 'data-autofocus': '' } : undefined} onClick={close} />
  );
  const open = (
    <Button variant="primary" act="srcSwitch" arg={target.id} busy={checking} disabled={syncing}
      label={checking ? tt('source.checking') : tt('src.switch.confirm', { name })}
      onClick={() => void switcher.accept()} />
  );
  const footer = unsynced && !checking ? (
    <FormActions start={cancel(false)} primary={open}
      secondary={<Button label={tt('source.syncFirst')} variant="secondary" act="srcSyncFirst" busy={syncing} onClick={() => void switcher.syncFirst()} />} />
  ) : <FormActions secondary={cancel(!checking)} primary={open} />;
  return (
    <Dialog alert title={<>{t('src.switch.title', { name })}</>} desc={<>{t('src.switch.desc', { name, current })}</>}
      icon={KIND_ICON[target.kind]} tone="info" size="sm" busy={checking} body={body}
      onClose={(reason) => {
        // The can't-reach dialog may already have taken this one's place.
        if (reason !== 'scrim' && (app.ui.get().overlay as { type?: unknown } | null)?.type === 'switchSource') close();
      }}
      footer={footer} />
  );
}
