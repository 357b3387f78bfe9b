// The data-sources dialogs and menus, by the window's overlay record.
import { useApp } from '../../app/AppRoot';
import { listDataSources, type DataSource } from '../../app/boot/startup-source';
import { boundServerOf } from '../../sources/flows/unbind-device-flow';
import { useUiState } from '../../ui/shell/app-hooks';
import { BindDeviceDialog } from './BindDeviceDialog';
import { CantReachDialog } from './CantReachDialog';
import { ConnectServerDialog } from './ConnectServerDialog';
import { RemoveServerDialog } from './RemoveServerDialog';
import { ResyncConfirm } from './ResyncConfirm';
import { sourceOfArg } from './source-rows';
import { SourceMenu } from './SourceMenu';
import { SwitchSourceDialog } from './SwitchSourceDialog';
import { SyncWithMenu } from './SyncGroup';
import { UnbindDeviceDialog } from './UnbindDeviceDialog';

const serverOf = (list: readonly DataSource[], arg: unknown): DataSource | null => {
  const source = sourceOfArg(list, arg);
  return source?.kind === 'server' ? source : null;
};

export function DataSourcesOverlay() {
  const app = useApp();
  const overlay = useUiState(app).overlay as { type?: string; menu?: string; arg?: unknown } | null;
  if (!overlay) return null;
  const list = listDataSources(app.platform.storage);
  switch (overlay.type) {
    case 'addServer': {
      if (overlay.arg === undefined) return <ConnectServerDialog />;
      const server = serverOf(list, overlay.arg);
      return server ? <ConnectServerDialog key={server.id} edit={server} /> : null;
    }
    case 'switchSource': {
      const target = sourceOfArg(list, overlay.arg);
      return target ? <SwitchSourceDialog key={target.id} target={target} /> : null;
    }
    case 'unreachable': {
      const source = sourceOfArg(list, overlay.arg ?? 'server');
      return source ? <CantReachDialog source={source} /> : null;
    }
    case 'resync':
      return <ResyncConfirm />;
    case 'removeServer': {
      const server = serverOf(list, overlay.arg);
      return server ? <RemoveServerDialog key={server.id} server={server} /> : null;
    }
    case 'syncBind': {
      const server = app.source.kind === 'device' ? serverOf(list, overlay.arg) : null;
      return server ? <BindDeviceDialog key={server.id} server={server} /> : null;
    }
    case 'syncUnbind': {
      const server = overlay.arg === undefined ? boundServerOf(app) : serverOf(list, overlay.arg);
      return server && app.source.kind === 'device' ? <UnbindDeviceDialog key={server.id} server={server} /> : null;
    }
    case 'menu': {
      if (overlay.menu === 'cfgSyncWith') return <SyncWithMenu />;
      const source = overlay.menu === 'cfgSrc' ? sourceOfArg(list, overlay.arg) : null;
      return source ? <SourceMenu source={source} /> : null;
    }
    default:
      return null;
  }
}
