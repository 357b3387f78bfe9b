// The sync chip's popover: where the data lives (a choice of sources), the
// open store's sync status and the way to sync now or sign in.
import { useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import type { DataSource } from '../../app/boot/startup-source';
import { syncNowRunnerOf, windowSyncState } from '../../app/bridge/sync-now-runner';
import { signInOverlayFor } from '../../accounts/sign-in-prompter';
import { sourceDisplayLabel } from '../../sources/source-registry';
import { sourceBaseUrl } from '../../sources/source-switcher-of';
import { syncServiceOf } from '../../sync/engine/window-sync';
import { unboundSyncStatus } from '../../sync/status/sync-status';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { RadioGroup } from '../../ui/kit/ChoiceGroup';
import { Popover } from '../../ui/kit/Popover';
import { SectionHeader } from '../../ui/kit/structure';
import { useUiState } from '../../ui/shell/app-hooks';
import { sourceName } from '../models/source-name';
import { syncPanelAction, syncStatusCallout } from './sync-status-panel';
import { useSourceList, useSourceName } from './use-sources';

const KIND_ICON: Readonly<Record<DataSource['kind'], string>> = { device: 'data.device', online: 'data.online', server: 'data.server' };
const noStore = { subscribe: () => () => {}, get: () => unboundSyncStatus };

function useSyncStatus(app: AppContainer) {
  const store = syncServiceOf(app.sync)?.store ?? noStore;
  return useSyncExternalStore(store.subscribe, store.get);
}

function SourceChoice({ app, open }: { readonly app: AppContainer; readonly open: DataSource }) {
  const { tt } = useI18n();
  const nameOf = useSourceName();
  const { list } = useSourceList(app);
  const sources = list.some((s) => s.id === open.id) ? list : [...list, open];
  const descOf = (s: DataSource) => {
    if (s.kind === 'device') return tt('source.deviceDesc');
    if (s.kind === 'online') return tt('source.onlineDesc');
    const address = (s.url ?? '').replace(/^https:\/\//i, '');
    return <>{tt('source.serverDesc')} <bdi dir="ltr">{address}</bdi></>;
  };
  return (
    <RadioGroup layout="rich" label={tt('source.label')} act="syncSource" value={open.id}
      options={sources.map((s) => ({ value: s.id, icon: KIND_ICON[s.kind], label: nameOf(s), desc: descOf(s) }))}
      onValueChange={(id) => app.ui.patch({ overlay: { type: 'switchSource', arg: id, from: 'sync' } })} />
  );
}

function SyncStatusPanel({ app, open, close }: { readonly app: AppContainer; readonly open: DataSource; readonly close: () => void }) {
  const { tt, fmt } = useI18n();
  const status = useSyncStatus(app);
  useUiState(app);
  const state = windowSyncState(app);
  const source = sourceName({ tt }, { kind: app.source.kind, label: sourceDisplayLabel(app.source.label ?? '', app.source.url ?? null) });
  const last = status.lastSyncedAt ?? app.platform.clock.now().getTime();
  const callout = syncStatusCallout({ state, pending: status.pending, done: status.done, total: status.total, lastSynced: fmt.time(last), source });
  const action = syncPanelAction(state);
  const signIn = () => {
    // The online service's address is the build's, never stored with the source.
    const origin = sourceBaseUrl(open);
    const target = origin ? { sourceId: open.id, origin } : undefined;
    app.ui.patch({ overlay: signInOverlayFor(app.source.kind === 'server' ? 'server' : 'online', app.sync?.accountEmail() ?? null, target) });
  };
  return (
    <div className="sync-pop__status">
      <Callout tone={callout.tone} icon={callout.icon} role="status" title={callout.title ? tt(callout.title.key, callout.title.params) : undefined}>
        {tt(callout.text.key, callout.text.params)}
      </Callout>
      <div className="row row--8 sync-pop__actions">
        {action.kind === 'signIn' ? <Button size="sm" variant="primary" label={tt('acct.signIn')} act="syncSignIn" onClick={signIn} /> : null}
        {action.kind === 'syncNow' ? (
          <Button size="sm" variant="secondary" icon="sync.syncing" label={tt('sync.now')} act="syncNow" disabled={action.disabled}
            disabledReason={action.reasonKey ? tt(action.reasonKey) : undefined} onClick={() => void syncNowRunnerOf(app).run()} />
        ) : null}
        <Button size="sm" variant="link" label={tt('sync.troubleshoot')} act="syncHelp" onClick={() => {
          close();
          app.router.navigate({ view: 'settings', section: 'data' });
        }} />
      </div>
    </div>
  );
}

export function SyncPopover() {
  const app = useApp();
  const { tt } = useI18n();
  const { open } = useSourceList(app);
  const close = () => {
    // Choosing a source has already put the switch dialog in the popover's place.
    if ((app.ui.get().overlay as { type?: unknown } | null)?.type === 'sync') app.ui.patch({ overlay: null });
  };
  return (
    <Popover anchor="anchor-sync" align="end" label="sync.popTitle" width={360} pad={false} initialFocus="selected" onClose={close}>
      <div className="sync-pop">
        <SectionHeader overline level={2} title={tt('source.whereTitle')} />
        <SourceChoice app={app} open={open} />
        <div className="menu-sep" role="separator" />
        <SyncStatusPanel app={app} open={open} close={close} />
      </div>
    </Popover>
  );
}
