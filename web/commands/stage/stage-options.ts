// What opening the native stage is given, and the shared record its parts work on.
import type { WebStorage } from '../../store/device-storage';
import type { Repos, SqlExecutor } from '../store-shapes';

/** The part of the Web Locks API the stage uses. */
export interface StageLocks {
  request(
    name: string,
    options: { mode?: 'exclusive'; ifAvailable?: boolean },
    callback: (lock: unknown) => Promise<unknown> | unknown,
  ): Promise<unknown>;
}

export interface NativeStageOptions<R extends Repos> {
  executor: SqlExecutor;
  repositories: (executor: SqlExecutor) => R;
  storage: WebStorage;
  fileName: string;
  locks: StageLocks | null;
  lifetime?: Promise<unknown>;
  uuid?: () => string;
  report?: (message: string, detail?: unknown) => void;
  owns?: () => boolean;
}

/** The options with their defaults filled in. */
export type StageRun<R extends Repos> = {
  readonly options: NativeStageOptions<R>;
  readonly executor: SqlExecutor;
  readonly storage: WebStorage;
  readonly uuid: () => string;
  readonly report: (message: string, detail?: unknown) => void;
};

export function stageRunOf<R extends Repos>(options: NativeStageOptions<R>): StageRun<R> {
  return {
    options,
    executor: options.executor,
    storage: options.storage,
    uuid: options.uuid ?? (() => crypto.randomUUID()),
    report: options.report ?? ((message: string, detail?: unknown) => console.warn(message, detail)),
  };
}
