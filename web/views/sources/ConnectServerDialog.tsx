// Connecting to a server or changing its address: name and address, a test
// of the address, then for a new server the switch or the bind dialog.
// Nothing is saved before a test answered; an address that moves to another
// origin is saved only after a fresh count of what has not synced.
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import type { DataSource } from '../../app/boot/startup-source';
import { useApp, useI18n } from '../../app/AppRoot';
import { insecureHttpOrigin } from '../../accounts/server-address';
import { editServerAddressFlow } from '../../sources/flows/app-flows';
import { originOf, type EditServerAddressFlow } from '../../sources/flows/edit-server-address-flow';
import { readLocalSyncTargetId, restartProgram } from '../../sources/flows/flow-app';
import { probeServerHealth } from '../../sources/probe-server-health';
import { createServerAddressEntry, type AddressPhase, type ConnectResult } from '../../sources/server-address-entry';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { FormField } from '../../ui/kit/FormField';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { TextField } from '../../ui/kit/TextField';
import { RadioGroup } from '../../ui/kit/ChoiceGroup';
import { Icon } from '../../ui/icon';
import { AddressMoveWarning } from './AddressMoveWarning';
import { useUnsyncedCount, type CountFlow } from './use-unsynced-count';

const ADDRESS_ERRORS: Partial<Record<AddressPhase, string>> = {
  invalid: 'src.err.invalid',
  publicHttp: 'src.err.publicHttp',
  unreachable: 'src.err.unreachable',
  notNivora: 'src.err.notNivora',
  duplicate: 'src.err.duplicate',
};

// A new server has nothing to lose: its count is ready at once.
const NO_COUNT: CountFlow = { check: async () => ({ pending: 0 }), syncFirst: async () => ({ pending: 0 }) };

const inUse = (app: AppContainer, server: DataSource) => server.id === app.source.id || (app.source.kind === 'device' && readLocalSyncTargetId(app) === server.id);

/** Where a saved new server goes next: syncing this device with it, or opening it. */
function nextOverlay(app: AppContainer, result: Extract<ConnectResult, { ok: true }>) {
  const bindable = result.fork === 'sync' && app.source.kind === 'device' && readLocalSyncTargetId(app) === null;
  return bindable ? { type: 'syncBind', arg: result.entry.id } : { type: 'switchSource', arg: result.entry.id, from: 'settings' };
}

export function ConnectServerDialog({ edit = null }: { readonly edit?: DataSource | null }) {
  const app = useApp();
  const { tt } = useI18n();
  const { platform } = app;
  const [entry] = useState(() => createServerAddressEntry({
    storage: platform.storage,
    now: () => platform.clock.now().getTime(),
    probe: (url, signal) => probeServerHealth(platform.fetch, url, signal),
  }, edit ? { id: edit.id, name: edit.label, address: edit.url ?? '' } : null));
  const [flow] = useState<EditServerAddressFlow | null>(() => (edit ? editServerAddressFlow(app, edit) : null));
  const count = useUnsyncedCount(flow ?? NO_COUNT);
  const [saving, setSaving] = useState(false);
  useEffect(() => () => entry.cancel(), [entry]);
  const state = useSyncExternalStore(entry.subscribe, entry.get);
  const moved = edit !== null && state.resolved !== null && originOf(state.resolved) !== originOf(edit.url ?? '');
  const close = () => {
    entry.cancel();
    app.ui.patch({ overlay: null });
  };
  const saveEdit = async (server: DataSource, editing: EditServerAddressFlow) => {
    if (count.phase === 'failed') return count.retry();
    const result = await editing.save(entry);
    if (result === null) return count.retry();
    if (!result.ok) return;
    app.ui.patch({ overlay: null });
    if (inUse(app, server)) restartProgram(app);
  };
  const connect = () => {
    if (saving || (moved && count.phase !== 'ready' && count.phase !== 'failed')) return;
    if (edit && flow) {
      setSaving(true);
      saveEdit(edit, flow).catch(() => {
        app.feedback.error({ key: 'admin.err.generic' });
        count.retry();
      }).finally(() => setSaving(false));
      return;
    }
    const result = entry.connect();
    if (result?.ok) app.ui.patch({ overlay: nextOverlay(app, result) });
  };
  const error = ADDRESS_ERRORS[state.phase];
  const testing = state.phase === 'testing';
  const insecure = state.resolved !== null && state.phase !== 'publicHttp' && insecureHttpOrigin(state.resolved) !== null;
  const body = (
    <>
      <FormField label={tt('src.add.name')} hint={tt('src.add.nameHint')}>
        <TextField value={state.name} placeholder={tt('src.add.namePh')} input="srcName" onValueChange={entry.setName} />
      </FormField>
      <FormField label={tt('src.add.address')} error={error ? tt(error) : undefined} hint={error ? undefined : tt('src.add.addressHint')} live="polite">
        <TextField value={state.address} ltr inputmode="url" icon="data.server" placeholder="https://tasks.example.org" input="srcAddress"
          error={Boolean(error)} onValueChange={entry.setAddress} />
      </FormField>
      {state.resolved !== null && state.phase !== 'publicHttp' ? (
        <p className="t-caption t-secondary row row--8"><Icon name="act.link" size="xs" /><span>{tt('src.add.willConnect', { url: `\u2066${state.resolved}\u2069` })}</span></p>
      ) : null}
      {insecure ? <Callout tone="warning" compact title={tt('src.add.insecureHttp')}>{tt('src.add.insecureHttpBody')}</Callout> : null}
      <div className="row row--8">
        <Button size="sm" variant="secondary" icon="sync.syncing" label={tt('src.add.test')} act="srcTest" loading={testing}
          disabled={state.phase === 'empty' || state.phase === 'invalid' || state.phase === 'publicHttp'} onClick={() => void entry.test()} />
        {testing ? <span className="t-caption t-secondary" role="status">{tt('src.add.testing')}</span> : null}
      </div>
      {state.phase === 'ok' && state.accounts ? <Callout tone="success">{tt('src.add.okAccounts')}</Callout> : null}
      {state.phase === 'ok' && !edit ? (
        <RadioGroup label={tt('src.add.forkLabel')} value={state.fork} act="srcFork" layout="rich"
          onValueChange={(value) => entry.setFork(value === 'open' ? 'open' : 'sync')}
          options={[
            { value: 'sync', label: tt('src.add.fork.sync'), desc: tt('src.add.fork.syncDesc') },
            { value: 'open', label: tt('src.add.fork.open'), desc: tt('src.add.fork.openDesc') },
          ]} />
      ) : null}
      {state.saveError ? (
        <InlineMessage tone="error">
          {tt('toast.saveFailed', { title: state.saveError.label })}{' '}
          <Button size="sm" variant="link" label={tt('common.retry')} act="srcSaveRetry" onClick={connect} />
        </InlineMessage>
      ) : null}
      {moved && flow ? (
        <AddressMoveWarning count={count} canSync={flow.canSync}
          openToSync={() => edit && app.ui.patch({ overlay: { type: 'switchSource', arg: edit.id, from: 'settings' } })} />
      ) : null}
    </>
  );
  return (
    <Dialog icon="data.server" tone="info" size="md" title="src.add.title" desc="src.add.desc" body={body}
      isDirty={state.name !== '' || state.address !== ''} onClose={close} onSubmit={() => (state.phase === 'ok' ? connect() : void entry.test())}
      footer={(
        <FormActions
          secondary={<Button variant="secondary" label={tt('common.cancel')} act="closeOverlay" attrs={{ 'data-autofocus': '' }} onClick={close} />}
          primary={(
            <Button variant="primary" act="srcConnect" disabled={state.phase !== 'ok' || saving} busy={saving} onClick={connect}
              label={tt(state.phase === 'ok' && state.accounts ? 'src.add.connectSignIn' : 'src.add.connect')} />
          )} />
      )} />
  );
}
