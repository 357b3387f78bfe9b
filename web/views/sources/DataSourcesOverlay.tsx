// The data-sources dialogs and menu, by the window's overlay record.
import { useApp } from '../../app/AppRoot';
import { listDataSources } from '../../app/boot/startup-source';
import { removableHere } from '../../sources/remove-server';
import { useUiState } from '../../ui/shell/app-hooks';
import { CantReachDialog } from './CantReachDialog';
import { ConnectServerDialog } from './ConnectServerDialog';
import { RemoveServerDialog } from './RemoveServerDialog';
import { sourceOfArg } from './source-rows';
import { SourceMenu } from './SourceMenu';
import { SwitchSourceDialog } from './SwitchSourceDialog';

export function DataSourcesOverlay() {
  const app = useApp();
  const overlay = useUiState(app).overlay as { type?: string; menu?: string; arg?: unknown } | null;
  if (!overlay) return null;
  const list = listDataSources(app.platform.storage);
  switch (overlay.type) {
    case 'addServer':
      // Changing a server's address waits for its unsynced-work check; a new server needs none.
      return overlay.arg === undefined ? <ConnectServerDialog onSaved={() => {}} /> : null;
    case 'switchSource': {
      const target = sourceOfArg(list, overlay.arg);
      return target ? <SwitchSourceDialog key={target.id} target={target} /> : null;
    }
    case 'unreachable': {
      const source = sourceOfArg(list, overlay.arg ?? 'server');
      return source ? <CantReachDialog source={source} /> : null;
    }
    case 'removeServer': {
      const server = sourceOfArg(list, overlay.arg);
      return server && removableHere(app.platform.storage, app.source.id, server) ? <RemoveServerDialog server={server} /> : null;
    }
    case 'menu': {
      const source = overlay.menu === 'cfgSrc' ? sourceOfArg(list, overlay.arg) : null;
      return source ? <SourceMenu source={source} /> : null;
    }
    default:
      return null;
  }
}
