// Settings › Data sources: every source with its state, opening another one,
// connecting to a server and naming it.
import { useEffect } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { DataSource } from '../../app/boot/startup-source';
import { takeSourceActionToast } from '../../sources/flows/source-action-toast';
import { boundServerOf } from '../../sources/flows/unbind-device-flow';
import { renameServerSource } from '../../sources/source-registry';
import { sourceWatcherOf } from '../../sources/source-switcher-of';
import type { SwitcherState } from '../../sources/source-switcher';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { useUiState } from '../../ui/shell/app-hooks';
import { SettingsBlock } from '../settings/settings-block';
import { useSettingsTarget } from '../settings/settings-target';
import { renamingOf, useRenaming } from './renaming';
import { serverConnectState } from '../../accounts/online/source-flows';
import { sourceBadge, type SyncUiState } from './source-rows';
import { SourceRow, type SourceRowControl } from './SourceRow';
import { SyncGroup, syncFromPage } from './SyncGroup';
import { useSourceList, useSourceName, useSwitcher } from './use-sources';

function rowControl(source: DataSource, open: DataSource, switcher: SwitcherState): SourceRowControl {
  if (source.id === open.id) return 'openNow';
  return source.kind === 'server' && serverConnectState(switcher, source.id) === 'connecting' ? 'cancel' : 'open';
}

function SwitcherCallouts({ state, current }: { readonly state: SwitcherState; readonly current: string }) {
  const app = useApp();
  const { t, tt } = useI18n();
  const target = state.target;
  if (!target) return null;
  const name = target.kind === 'server' ? target.label : tt('source.online');
  const connecting = serverConnectState(state, target.id);
  if (connecting === 'connecting') {
    return <Callout tone="info" icon="data.server" title={<>{t('src.connectingTitle', { name })}</>}>{t('src.connectingBody', { current })}</Callout>;
  }
  if (connecting !== 'unreachable') return null;
  return (
    <Callout tone="danger" icon="sync.offline" title={<>{t('src.unreachable.title', { name })}</>} actions={(
      <>
        <Button size="sm" variant="secondary" icon="act.retry" label={tt('common.retry')} act="srcRetry" onClick={() => sourceWatcherOf(app).retry()} />
        {target.kind === 'server' ? (
          <Button size="sm" variant="tertiary" label={tt('src.checkAddress')} act="srcCheckAddress" arg={target.id}
            onClick={() => app.ui.patch({ overlay: { type: 'addServer', arg: target.id } })} />
        ) : null}
      </>
    )}>{t('src.unreachable.body', { current })}</Callout>
  );
}

/** The open remote source's last sync failed: say so, and offer to try again. */
function SyncErrorCallout({ name }: { readonly name: string }) {
  const app = useApp();
  const { t, tt } = useI18n();
  return (
    <Callout tone="danger" icon="sync.error" title={<>{t('src.sync.errorTitle')}</>} actions={(
      <Button size="sm" variant="secondary" icon="act.retry" label={tt('common.retry')} act="srcSyncRetry" onClick={() => syncFromPage(app)} />
    )}>{t('src.sync.errorBody', { name })}</Callout>
  );
}

export function DataSourcesPage() {
  const app = useApp();
  const { tt } = useI18n();
  const ui = useUiState(app);
  const target = useSettingsTarget();
  const nameOf = useSourceName();
  const [, state] = useSwitcher(app);
  const watcher = sourceWatcherOf(app);
  const { list, open, reread } = useSourceList(app);
  const renaming = useRenaming(app);
  const overlayType = (ui.overlay as { type?: string } | null)?.type;
  // A name saved from elsewhere (the menu, another dialog) shows once the overlay closes.
  useEffect(() => reread(), [overlayType, reread]);
  useEffect(() => {
    const toast = takeSourceActionToast(app);
    if (toast) app.feedback.toast({ key: toast.key, params: toast.params, icon: toast.key === 'src.unbind.done' ? 'data.device' : 'data.server' });
  }, [app]);
  useEffect(() => {
    if (target === 'addServer') app.ui.patch({ overlay: { type: 'addServer', state: 'empty' } });
  }, [app, target]);
  const current = nameOf(open);
  const bound = boundServerOf(app);
  const endRenaming = () => renamingOf(app).patch({ renaming: '' });
  return (
    <>
      {open.kind !== 'device' && ui.sync === 'error' ? <SyncErrorCallout name={current} /> : null}
      <SwitcherCallouts state={state} current={current} />
      <SettingsBlock title={tt('src.listTitle')} rowId="sources">
        <p className="set-intro">{tt('src.intro')}</p>
        {list.map((source) => (
          <SourceRow key={source.id} source={source} name={nameOf(source)} target={target === `src-${source.id}`}
            badge={sourceBadge({
              kind: source.kind === 'device' && bound ? 'boundDevice' : source.kind, isOpen: source.id === open.id, openKind: open.kind,
              sync: ui.sync as SyncUiState, pending: ui.pending, server: serverConnectState(state, source.id),
            })}
            control={rowControl(source, open, state)} boundName={bound ? nameOf(bound) : null}
            renaming={renaming === source.id}
            onOpen={() => watcher.open(source)}
            onCancel={() => watcher.cancel()}
            onMore={source.kind !== 'device' ? () => app.ui.patch({ overlay: { type: 'menu', menu: 'cfgSrc', anchor: `anc-src-${source.id}`, arg: source.id } }) : null}
            onRenameStart={() => renamingOf(app).patch({ renaming: source.id })}
            onRename={(name) => {
              let saved = false;
              try {
                saved = renameServerSource(app.platform.storage, source.id, name);
              } catch {
                saved = false;
              }
              if (saved) reread();
              return saved;
            }}
            onRenameEnd={endRenaming} />
        ))}
        <div className="row row--8" data-row="addServer">
          <Button size="sm" variant="tertiary" icon="act.add" label={tt('src.add.title')} act="srcAdd"
            onClick={() => app.ui.patch({ overlay: { type: 'addServer', state: 'typed' } })} />
          <span className="t-caption t-secondary">{tt('src.add.rowDesc')}</span>
        </div>
      </SettingsBlock>
      <SyncGroup />
    </>
  );
}
