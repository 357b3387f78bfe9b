// The app object's answers to the main window's start-up decision.
import type { AppContainer } from '../../app/app';
import type { MainViewDeps } from '../../app/boot/onboarding-gate';
import { settledRecords } from '../../app/data/settled-records';

type MetaRepo = { readonly deviceMeta?: { get(key: string): Promise<string | null> } };

export function mainViewDeps(app: AppContainer): MainViewDeps {
  const meta = (app.repos as MetaRepo | null)?.deviceMeta;
  return {
    storeInitialisedAt: app.repos === null ? null : () => meta?.get('store_initialised_at') ?? Promise.resolve(null),
    settledRecords: () => settledRecords(app.readModel),
    storage: app.platform.storage,
    safeMode: app.options.safeMode === true,
    sourceKind: app.source.kind,
    // No sync service in this build: no source has completed a sync.
    lastSyncAt: () => null,
  };
}
