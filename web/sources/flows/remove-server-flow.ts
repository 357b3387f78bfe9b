// Removing a server with its copy on this device, whether it is open, the
// server the device store syncs with, or neither. Switching away and the
// restart happen only when the window was using it.
import { thisDeviceSource, type DataSource } from '../../app/boot/startup-source';
import { removeIdleServer, type ServerRemovalPort } from '../remove-server';
import { removeServerEntry } from '../source-registry';
import type { SourceSwitcher } from '../source-switcher';
import {
  appPendingCount, appSyncNow, dropJournalOf, hooksOf, journalCountOf, readLocalSyncTargetId, restartProgram, tokensOf, writeLocalSyncTargetId,
  type FlowApp,
} from './flow-app';
import { createSourceStopFlow } from './source-stop-flow';

export type RemovalCheck = { readonly pending: number; readonly uncertain: boolean };

export type RemoveServerFlow = {
  check(): Promise<RemovalCheck>;
  syncFirst(): Promise<RemovalCheck>;
  /** False without a fresh check, or when a step failed. */
  remove(): Promise<boolean>;
  readonly canSync: boolean;
};

export type SwitchAway = Pick<SourceSwitcher, 'open' | 'accept' | 'get'>;

/** The copy of a server in use: through its own hooks when open; when bound, the device store lets go first. */
async function removeCopy(app: FlowApp, server: DataSource, open: boolean, bound: boolean): Promise<void> {
  if (server.kind !== 'server') throw new Error('only servers can be removed');
  if (!app.platform.capabilities.replicaRemoval || !app.platform.replicas) throw new Error('replica unavailable');
  let cleared = false;
  if (bound) {
    if (!writeLocalSyncTargetId(app, null)) throw new Error('binding write failed');
    cleared = true;
  }
  try {
    if (open) {
      const hooks = hooksOf(app, server.id);
      if (!hooks) throw new Error('replica unavailable');
      await hooks.removeCopy();
    } else {
      const device = hooksOf(app, 'local');
      if (!device) throw new Error('binding unavailable');
      await device.keepCopy();
      await app.platform.replicas.remove(server.id);
    }
  } catch (error) {
    if (cleared && !writeLocalSyncTargetId(app, server.id)) throw new Error('binding rollback failed');
    throw error;
  }
  await dropJournalOf(app, server.id);
}

const idlePort = (app: FlowApp): ServerRemovalPort => ({
  storage: app.platform.storage, replicas: app.platform.replicas, journal: app.platform.journal, forgetCredentials: (id) => tokensOf(app).forget(id),
});

async function removeServer(app: FlowApp, server: DataSource, switcher: SwitchAway, open: boolean, bound: boolean): Promise<void> {
  if (!open && !bound) {
    if (!app.platform.capabilities.replicaRemoval) throw new Error('replica unavailable');
    return removeIdleServer(idlePort(app), server);
  }
  if (open) {
    switcher.open(thisDeviceSource);
    await switcher.accept({ deferReload: true });
    if (switcher.get().phase !== 'reloading') throw new Error('source switch failed');
  }
  try {
    await removeCopy(app, server, open, bound);
    await tokensOf(app).forget(server.id);
    if (!removeServerEntry(app.platform.storage, server.id).ok) throw new Error('registry write failed');
  } catch (error) {
    // The switch already recorded this device and told the other windows: only the restart is left.
    if (open) restartProgram(app, false);
    throw error;
  }
  restartProgram(app, !open);
}

export function createRemoveServerFlow(app: FlowApp, server: DataSource, switcher: SwitchAway): RemoveServerFlow {
  const open = server.id === app.source.id;
  const bound = app.source.kind === 'device' && readLocalSyncTargetId(app) === server.id;
  let uncertain = false;
  const inCopy = async () => {
    if (open) return appPendingCount(app);
    const counted = await app.platform.replicas.pendingCount(server.id);
    uncertain = counted === null;
    return (counted ?? 0) + (bound ? await appPendingCount(app) : 0);
  };
  const canSync = open || bound;
  const flow = createSourceStopFlow({
    pendingCount: inCopy,
    journalCount: () => journalCountOf(app, bound ? [server.id, 'local'] : [server.id]),
    syncNow: () => appSyncNow(app),
    unbind: () => removeServer(app, server, switcher, open, bound),
  });
  return {
    canSync,
    check: async () => ({ ...(await flow.check()), uncertain }),
    async syncFirst() {
      if (!canSync) throw new Error('open source to sync');
      return { ...(await flow.syncFirst()), uncertain };
    },
    remove: flow.stop,
  };
}
