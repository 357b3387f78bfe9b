// Opening a window's store: the executor over the host, the repositories
// factory, then the migration and the native stage while no other window
// opens a store, so windows migrate one after the other.
import { openNativeStage, type StageLocks } from '../../commands/native-stage';
import type { StagedRepos } from '../../commands/store-shapes';
import type { IdGenerator } from '../../core/ids';
import type { WebStorage } from '../../store/device-storage';
import { dataSourceFileName, hostSqlExecutor, type Invoke, type SqlExecutor } from '../../store/executor';
import { createRepositories, type Repositories } from '../../store/repos/repositories';
import { sqliteDialect } from '../../store/rows/dialect';
import { openStore } from '../../store/schema/open-store';
import { planSampleRemoval } from '../../store/repos/sample-removal';
import { withStoreOpenLock } from './boot-steps';
import type { IdKind } from '../bridge/platform-base';

export type WindowRepos = Repositories & StagedRepos;

export type StorePlatform = {
  readonly invoke: Invoke;
  readonly clock: { now(): Date };
  readonly ids: { next(kind: IdKind): string };
};

export type StoreOpenEnv = {
  /** The page's local storage, where the native stage holds batches until they commit. */
  readonly storage: WebStorage;
  readonly locks: StageLocks | null;
  readonly withLock?: <T>(task: () => Promise<T>) => Promise<T>;
};

/** Ids of any prefix over the platform's UUIDs, so one source of randomness serves the window. */
export function platformIds(platform: Pick<StorePlatform, 'ids'>): IdGenerator {
  return {
    next(prefix) {
      const made = platform.ids.next('task');
      return `${prefix}_${made.slice(made.indexOf('_') + 1)}`;
    },
  };
}

export function repositoriesFactory(platform: StorePlatform, origin: string): (executor: SqlExecutor) => Repositories {
  const ids = platformIds(platform);
  return (executor) => createRepositories(executor, sqliteDialect, { ids, clock: () => platform.clock.now(), origin, samplePlanner: planSampleRemoval });
}

function pageEnv(): StoreOpenEnv {
  const locks = (globalThis.navigator as { locks?: StageLocks } | undefined)?.locks ?? null;
  return { storage: globalThis.localStorage, locks };
}

/**
 * Opens and migrates `fileName` and wraps its repositories in the native stage.
 * Rejects when the store cannot be opened, migrated or staged; boot then fails.
 */
export async function openWindowStore(
  { platform, fileName, origin }: { platform: StorePlatform; fileName: string; origin: string },
  env: StoreOpenEnv = pageEnv(),
): Promise<{ executor: SqlExecutor; repos: WindowRepos }> {
  const executor = hostSqlExecutor(fileName, { invoke: platform.invoke });
  const repositories = repositoriesFactory(platform, origin);
  // The migration reads legacy date-times in the device's own zone.
  const repos = await (env.withLock ?? withStoreOpenLock)(async () => {
    await openStore(executor, { origin, role: 'client', now: platform.clock.now().toISOString() });
    return openNativeStage({ executor, repositories, storage: env.storage, fileName, locks: env.locks });
  });
  return { executor, repos };
}

/**
 * Opens and migrates the device store "nivora.db" beside another source's
 * store, with the device id as its origin; the caller closes the executor.
 */
export async function openDeviceStore(platform: StorePlatform, deviceId: string): Promise<{ executor: SqlExecutor; origin: string }> {
  const executor = hostSqlExecutor(dataSourceFileName('local'), { invoke: platform.invoke });
  try {
    await withStoreOpenLock(() => openStore(executor, { origin: deviceId, role: 'client', now: platform.clock.now().toISOString() }));
  } catch (error) {
    await executor.close().catch(() => undefined);
    throw error;
  }
  return { executor, origin: deviceId };
}
