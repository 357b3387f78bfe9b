// The native stage: each command batch is held in device storage from the
// optimistic paint until it commits, so a window that dies in between leaves
// it for the next window to replay. A receipt row written in the same atomic
// batch makes every held batch apply at most once.
import { z } from 'zod';
import { DomainError, isRefusal, StorageError } from '../core/errors';
import { serializeByKey } from '../core/serialize';
import type { WebStorage } from '../store/device-storage';
import type { ApplyContext, ApplyResult, Repos, SqlExecutor, StagedRepos, WriteOp } from './store-shapes';

export const STAGE_KEY_PREFIX = 'nivora.native-stage.v1:';
/** Unreadable stage keys are moved here: outside the stage prefix, so they are never replayed. */
export const QUARANTINE_KEY_PREFIX = 'nivora.native-stage-quarantine.v1:';
const EPOCH_KEY = 'native_stage_epoch';
const receiptKey = (batchId: string) => `native_stage:${batchId}`;

const contextSchema = z.object({
  now: z.string(),
  origin: z.enum(['command', 'undo']),
  stamp: z.string().optional(),
});
const batchSchema = z.object({
  id: z.string().min(1),
  ops: z.array(z.object({ kind: z.string() }).passthrough()),
  ctx: contextSchema,
});
const batchesSchema = z.array(batchSchema);
type StagedBatch = { id: string; ops: readonly WriteOp[]; ctx: z.infer<typeof contextSchema> };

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

type KeyRead = { readonly ok: true; readonly batches: StagedBatch[] } | { readonly ok: false; readonly raw: string };

function readKey(storage: WebStorage, key: string): KeyRead {
  let raw: string | null;
  try {
    raw = storage.getItem(key);
  } catch {
    throw new StorageError('unavailable', 'native stage journal could not open');
  }
  if (raw === null) return { ok: true, batches: [] };
  let parsed: unknown;
  try {
    parsed = JSON.parse(raw);
  } catch {
    return { ok: false, raw };
  }
  const checked = batchesSchema.safeParse(parsed);
  return checked.success ? { ok: true, batches: checked.data as StagedBatch[] } : { ok: false, raw };
}

function persist(storage: WebStorage, key: string, batches: readonly StagedBatch[]): void {
  try {
    if (batches.length === 0) storage.removeItem(key);
    else storage.setItem(key, JSON.stringify(batches));
  } catch {
    throw new StorageError('unavailable', 'native stage journal could not persist');
  }
}

function stageKeys(storage: WebStorage, prefix: string): string[] {
  try {
    const keys: string[] = [];
    for (let i = 0; i < storage.length; i += 1) {
      const key = storage.key(i);
      if (key !== null && key.startsWith(prefix)) keys.push(key);
    }
    return keys;
  } catch {
    throw new StorageError('unavailable', 'native stage journal could not open');
  }
}

async function readEpoch(executor: SqlExecutor, uuid: () => string): Promise<string> {
  const select = async () => {
    const rows = await executor.select('SELECT value FROM device_meta WHERE key = $1', [EPOCH_KEY]);
    const value = rows[0]?.value;
    return typeof value === 'string' && value !== '' ? value : null;
  };
  const existing = await select();
  if (existing) return existing;
  const epoch = uuid();
  try {
    await executor.execute('INSERT INTO device_meta (key, value) VALUES ($1, $2)', [EPOCH_KEY, epoch]);
    return epoch;
  } catch (error) {
    // Another window may have created it first.
    const theirs = await select().catch(() => null);
    if (theirs) return theirs;
    throw error;
  }
}

/** An executor whose atomic batch also writes the batch's receipt, hiding that statement's result. */
function withReceipt(executor: SqlExecutor, batchId: string): SqlExecutor {
  return {
    dialect: executor.dialect,
    readOnly: executor.readOnly,
    execute: (sql, params) => executor.execute(sql, params),
    select: (sql, params) => executor.select(sql, params),
    close: () => executor.close(),
    async batch(statements, mode = 'atomic') {
      if (mode !== 'atomic') throw new DomainError('internal', 'native stage needs an atomic batch');
      const receipt = { sql: 'INSERT INTO device_meta (key, value) VALUES ($1, $2)', params: [receiptKey(batchId), '1'] };
      const answer = await executor.batch([...statements, receipt], 'atomic');
      return { ...answer, results: answer.results.slice(0, statements.length) };
    },
  };
}

function unchangedResult(batch: StagedBatch): ApplyResult {
  const entities = [...new Set(batch.ops.map((op) => op.kind.split('.')[0] as string))];
  return { scope: { entities, listIds: [], taskIds: [], projectIds: [] }, stamp: batch.ctx.now, rowsAffected: 0 };
}

export async function openNativeStage<R extends Repos>(options: NativeStageOptions<R>): Promise<R & StagedRepos> {
  const { executor, repositories, storage, fileName, locks } = options;
  const uuid = options.uuid ?? (() => crypto.randomUUID());
  const report = options.report ?? ((message: string, detail?: unknown) => console.warn(message, detail));
  const lifetime = options.lifetime ?? new Promise<never>(() => undefined);
  const plain = repositories(executor);

  async function hasReceipt(batch: StagedBatch): Promise<boolean> {
    try {
      const rows = await executor.select('SELECT value FROM device_meta WHERE key = $1', [receiptKey(batch.id)]);
      return rows.length > 0;
    } catch {
      return false;
    }
  }

  async function dropReceipt(batch: StagedBatch): Promise<void> {
    try {
      await executor.execute('DELETE FROM device_meta WHERE key = $1', [receiptKey(batch.id)]);
    } catch (error) {
      report('[native] stage receipt cleanup failed', error);
    }
  }

  function stagedApply(batch: StagedBatch, context: ApplyContext): Promise<ApplyResult> {
    return serializeByKey(executor, async () => {
      if (await hasReceipt(batch)) return unchangedResult(batch);
      try {
        return await repositories(withReceipt(executor, batch.id)).apply(batch.ops, context);
      } catch (error) {
        if (await hasReceipt(batch)) return unchangedResult(batch);
        throw error;
      }
    });
  }

  function quarantine(key: string, raw: string): void {
    const aside = `${QUARANTINE_KEY_PREFIX}${key.slice(STAGE_KEY_PREFIX.length)}:${uuid()}`;
    try {
      storage.setItem(aside, raw);
      storage.removeItem(key);
      report(`[native] unreadable stage journal moved aside: ${key} -> ${aside}`);
    } catch (error) {
      report(`[native] unreadable stage journal skipped: ${key}`, error);
    }
  }

  async function recover(key: string): Promise<void> {
    const read = readKey(storage, key);
    if (!read.ok) return quarantine(key, read.raw);
    let left = read.batches;
    for (const batch of read.batches) {
      try {
        await stagedApply(batch, batch.ctx);
      } catch (error) {
        if (!isRefusal(error)) throw error;
        report('[native] refused staged write dropped on recovery', error);
      }
      left = left.filter((b) => b !== batch);
      try {
        persist(storage, key, left);
        await dropReceipt(batch);
      } catch (error) {
        report('[native] recovered stage journal entry retained', error);
      }
    }
  }

  // 1–2: the store's epoch, and this window's own key.
  const epoch = await readEpoch(executor, uuid);
  const prefix = `${STAGE_KEY_PREFIX}${fileName}:${epoch}:`;
  const ownerKey = `${prefix}${locks ? uuid() : 'document'}`;
  if (locks) {
    await new Promise<void>((granted) => {
      void locks.request(ownerKey, { mode: 'exclusive' }, () => {
        granted();
        return lifetime;
      });
    });
  }

  // 3–4: replay what dead windows left; a living window's lock keeps its key out of reach.
  for (const key of stageKeys(storage, prefix)) {
    if (locks && key === ownerKey) continue;
    if (!locks) await recover(key);
    else await locks.request(key, { mode: 'exclusive', ifAvailable: true }, async (lock) => (lock ? recover(key) : undefined));
  }

  // 5: this window's own list.
  const own = readKey(storage, ownerKey);
  if (!own.ok) quarantine(ownerKey, own.raw);
  let owned: StagedBatch[] = own.ok ? own.batches : [];
  const byOps = new WeakMap<readonly WriteOp[], StagedBatch>();

  function forget(batch: StagedBatch, failure: string): boolean {
    if (!owned.includes(batch)) return true;
    owned = owned.filter((b) => b !== batch);
    try {
      persist(storage, ownerKey, owned);
      return true;
    } catch (error) {
      report(failure, error);
      return false;
    }
  }

  return {
    ...plain,
    stage(ops, context) {
      if (ops.length === 0) return true;
      if (options.owns && !options.owns()) throw new StorageError('unavailable', 'replica ownership revoked');
      let batch = byOps.get(ops);
      if (!batch) {
        const ctx = { now: context.now, origin: context.origin === 'undo' ? 'undo' : 'command', ...(context.stamp ? { stamp: context.stamp } : {}) } as const;
        batch = { id: uuid(), ops, ctx };
        byOps.set(ops, batch);
      }
      if (owned.includes(batch)) return true;
      owned = [...owned, batch];
      try {
        persist(storage, ownerKey, owned);
        return true;
      } catch (error) {
        owned = owned.filter((b) => b !== batch);
        report('[native] stage journal could not hold a write; committing without optimistic paint', error);
        return false;
      }
    },
    unstage(ops) {
      const batch = byOps.get(ops);
      // The ops keep their batch id, so a retry of the same writes still finds its receipt.
      if (batch) forget(batch, '[native] given-up stage journal entry retained');
    },
    async apply(ops, context) {
      const batch = byOps.get(ops);
      if (!batch) return plain.apply(ops, context);
      let result: ApplyResult;
      try {
        result = await stagedApply(batch, context);
      } catch (error) {
        if (isRefusal(error)) forget(batch, '[native] refused stage journal entry retained');
        throw error;
      }
      // A receipt stays while the stage still lists the batch, so a later recovery skips it.
      if (forget(batch, '[native] committed stage journal entry retained')) await dropReceipt(batch);
      return result;
    },
  };
}
