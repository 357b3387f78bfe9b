// Stopping the device store's sync with a server: the store keeps its rows,
// the binding and the personal scope go, and the program restarts unbound.
import { findSource, listDataSources, type DataSource } from '../../app/boot/startup-source';
import { sourceDisplayLabel } from '../source-registry';
import { appPendingCount, appSyncNow, hooksOf, journalCountOf, readLocalSyncTargetId, restartProgram, writeLocalSyncTargetId, type FlowApp } from './flow-app';
import { rememberSourceActionToast } from './source-action-toast';
import { createSourceStopFlow, type StopFlow } from './source-stop-flow';

type UnbindApp = FlowApp & Parameters<typeof rememberSourceActionToast>[0];

/** The server the device store syncs with, when it is listed. */
export function boundServerOf(app: Pick<FlowApp, 'platform'>): DataSource | null {
  const id = readLocalSyncTargetId(app);
  return id === null ? null : findSource(listDataSources(app.platform.storage), id);
}

async function unbindDevice(app: UnbindApp): Promise<void> {
  const hooks = hooksOf(app, 'local');
  const serverId = readLocalSyncTargetId(app);
  if (app.source.kind !== 'device' || hooks === null || serverId === null) throw new Error('binding unavailable');
  const server = boundServerOf(app);
  try {
    await hooks.keepCopy();
  } catch (error) {
    if (!writeLocalSyncTargetId(app, serverId)) throw new Error('binding rollback failed');
    throw error;
  }
  rememberSourceActionToast(app, 'src.unbind.done', server ? sourceDisplayLabel(server.label, server.url) : '');
  restartProgram(app);
}

export function unbindDeviceFlow(app: UnbindApp): StopFlow {
  return createSourceStopFlow({
    pendingCount: () => appPendingCount(app),
    journalCount: () => journalCountOf(app, ['local']),
    syncNow: () => appSyncNow(app),
    unbind: () => unbindDevice(app),
  });
}
