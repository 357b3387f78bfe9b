// Connecting to a server: name and address, a test of the address, then the
// switch dialog for the new source. Nothing is saved before a test answered.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { insecureHttpOrigin } from '../../accounts/server-address';
import { probeServerHealth } from '../../sources/probe-server-health';
import { createServerAddressEntry, type AddressPhase } from '../../sources/server-address-entry';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { FormField } from '../../ui/kit/FormField';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { TextField } from '../../ui/kit/TextField';
import { Icon } from '../../ui/icon';

const ADDRESS_ERRORS: Partial<Record<AddressPhase, string>> = {
  invalid: 'src.err.invalid',
  publicHttp: 'src.err.publicHttp',
  unreachable: 'src.err.unreachable',
  notNivora: 'src.err.notNivora',
  duplicate: 'src.err.duplicate',
};

export function ConnectServerDialog({ onSaved }: { readonly onSaved: () => void }) {
  const app = useApp();
  const { tt } = useI18n();
  const { platform } = app;
  const [entry] = useState(() => createServerAddressEntry({
    storage: platform.storage,
    now: () => platform.clock.now().getTime(),
    probe: (url, signal) => probeServerHealth(platform.fetch, url, signal),
  }));
  // Syncing this device with a server is offered once binding exists; until then a server opens on its own.
  useEffect(() => entry.setFork('open'), [entry]);
  useEffect(() => () => entry.cancel(), [entry]);
  const state = useSyncExternalStore(entry.subscribe, entry.get);
  const close = () => {
    entry.cancel();
    app.ui.patch({ overlay: null });
  };
  const connect = () => {
    const result = entry.connect();
    if (result === null) return;
    if (!result.ok) return;
    onSaved();
    app.ui.patch({ overlay: { type: 'switchSource', arg: result.entry.id, from: 'settings' } });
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
      {state.saveError ? <InlineMessage tone="error">{tt('toast.saveFailed', { title: state.saveError.label })}</InlineMessage> : null}
    </>
  );
  return (
    <Dialog icon="data.server" tone="info" size="md" title="src.add.title" desc="src.add.desc" body={body}
      isDirty={state.name !== '' || state.address !== ''} onClose={close} onSubmit={() => (state.phase === 'ok' ? connect() : void entry.test())}
      footer={(
        <FormActions
          secondary={<Button variant="secondary" label={tt('common.cancel')} act="closeOverlay" attrs={{ 'data-autofocus': '' }} onClick={close} />}
          primary={(
            <Button variant="primary" act="srcConnect" disabled={state.phase !== 'ok'} onClick={connect}
              label={tt(state.phase === 'ok' && state.accounts ? 'src.add.connectSignIn' : 'src.add.connect')} />
          )} />
      )} />
  );
}
