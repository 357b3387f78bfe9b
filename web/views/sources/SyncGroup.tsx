// The page's sync groups: the server this device syncs with (when the device
// store is open), the sync status and the full re-download (when something
// syncs), and the sync-with menu.
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { readServerSources, type DataSource } from '../../app/boot/startup-source';
import { boundServerOf } from '../../sources/flows/unbind-device-flow';
import { stripHttpsScheme } from '../../sources/source-registry';
import { Button } from '../../ui/kit/Button';
import { Menu } from '../../ui/kit/Menu';
import type { MenuEntry } from '../../ui/kit/menu-model';
import { Popover } from '../../ui/kit/Popover';
import { SettingsRow } from '../../ui/kit/SettingsRow';
import { useUiState } from '../../ui/shell/app-hooks';
import { SettingsBlock } from '../settings/settings-block';
import { useSourceName } from './use-sources';

const SYNC_WITH_ANCHOR = 'anc-syncwith';

/** Syncs the open store now; a failure says so. */
export function syncFromPage(app: AppContainer): void {
  const failed = () => void app.feedback.error({ key: 'admin.err.generic' });
  Promise.resolve(app.sync?.syncNow()).then((answer) => (answer?.ok ? undefined : failed()), failed);
}

function SyncThisDevice({ bound }: { readonly bound: DataSource | null }) {
  const app = useApp();
  const { tt } = useI18n();
  const name = useSourceName();
  return (
    <SettingsBlock title={tt('src.local.title')} rowId="syncThisDevice">
      <SettingsRow rowId="syncWith" label={tt('src.local.syncWith')}
        desc={bound ? tt('src.local.boundDesc', { name: name(bound) }) : tt('src.local.desc')}>
        <Button size="sm" variant="secondary" iconEnd="act.select" id={SYNC_WITH_ANCHOR} popup="menu" act="srcSyncWith"
          label={bound ? name(bound) : tt('src.local.dontSync')}
          onClick={() => app.ui.patch({ overlay: { type: 'menu', menu: 'cfgSyncWith', anchor: SYNC_WITH_ANCHOR, align: 'end' } })} />
      </SettingsRow>
    </SettingsBlock>
  );
}

function statusText(app: AppContainer, sync: string, pending: number, tt: (key: string, params?: Record<string, string | number>) => string, rel: (at: number) => string): string {
  if (sync === 'error') return tt('src.sync.statusError');
  if (sync === 'pending') return tt('src.sync.statusPending', { n: pending });
  const at = app.sync?.status().lastSyncedAt ?? null;
  return at === null ? tt('src.sync.statusDesc') : tt('src.sync.statusOk', { time: rel(at) });
}

function SyncStatus() {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const ui = useUiState(app);
  return (
    <SettingsBlock title={tt('src.sync.title')} rowId="trouble">
      <SettingsRow rowId="syncStatus" label={tt('src.sync.status')}
        desc={statusText(app, String(ui.sync), ui.pending, tt, (at) => fmt.relTime(at))}>
        <Button size="sm" variant="secondary" label={tt('sync.now')} act="srcSyncNow" disabled={ui.sync === 'offline'}
          disabledReason={ui.sync === 'offline' ? tt('pal.offline') : undefined} onClick={() => syncFromPage(app)} />
      </SettingsRow>
      <SettingsRow rowId="resync" label={tt('src.resync.row')} desc={tt('src.resync.intro')}>
        <Button size="sm" variant="secondary" label={tt('src.resync.btn')} act="srcResyncOpen"
          onClick={() => app.ui.patch({ overlay: { type: 'resync' } })} />
      </SettingsRow>
    </SettingsBlock>
  );
}

export function SyncGroup() {
  const app = useApp();
  const bound = app.source.kind === 'device' ? boundServerOf(app) : null;
  return (
    <>
      {app.source.kind === 'device' ? <SyncThisDevice bound={bound} /> : null}
      {app.source.kind !== 'device' || bound ? <SyncStatus /> : null}
    </>
  );
}

/** "Don't sync" and one radio item per server. */
export function syncWithItems(servers: readonly DataSource[], boundId: string | null, nameOf: (s: DataSource) => string): MenuEntry[] {
  return [
    { label: 'src.local.dontSync', radio: true, checked: boundId === null, act: 'srcSyncWithItem', arg: '' },
    ...servers.map((s): MenuEntry => ({
      label: nameOf(s), user: true, radio: true, checked: s.id === boundId, hint: stripHttpsScheme(s.url ?? ''), act: 'srcSyncWithItem', arg: s.id,
    })),
  ];
}

export function SyncWithMenu() {
  const app = useApp();
  const { tt } = useI18n();
  const nameOf = useSourceName();
  const boundId = boundServerOf(app)?.id ?? null;
  const close = () => app.ui.patch({ overlay: null });
  return (
    <Popover anchor={SYNC_WITH_ANCHOR} align="end" kind="menu" variant="bare" onClose={close}>
      <Menu items={syncWithItems(readServerSources(app.platform.storage), boundId, nameOf)} labelText={tt('src.local.syncWith')} onSelect={(item) => {
        const chosen = typeof item.arg === 'string' && item.arg !== '' ? item.arg : null;
        if (chosen === boundId) return close();
        // A bound store is unbound first, whatever was chosen; binding elsewhere is a second step.
        app.ui.patch({ overlay: boundId ? { type: 'syncUnbind', arg: boundId } : { type: 'syncBind', arg: chosen } });
      }} />
    </Popover>
  );
}
