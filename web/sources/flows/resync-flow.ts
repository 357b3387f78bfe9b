// Downloading everything again: the open store's copy is discarded and
// rebuilt from its server, after a fresh count of what would be lost.
import { appPendingCount, appSyncNow, hooksOf, journalCountOf, type FlowApp } from './flow-app';
import { createSourceStopFlow, type StopFlow } from './source-stop-flow';

export function resyncFlow(app: FlowApp): StopFlow {
  return createSourceStopFlow({
    pendingCount: () => appPendingCount(app),
    journalCount: () => journalCountOf(app, [app.source.id]),
    syncNow: () => appSyncNow(app),
    async unbind() {
      const reset = hooksOf(app, app.source.id)?.reset;
      if (!reset || !(await reset())) throw new Error('re-sync failed');
    },
  });
}
