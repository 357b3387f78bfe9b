// The stage's device-storage journal: one key per window holding its
// batches, read with a schema and written whole.
import { z } from 'zod';
import { StorageError } from '../../core/errors';
import type { WebStorage } from '../../store/device-storage';
import type { WriteOp } from '../store-shapes';

export const STAGE_KEY_PREFIX = 'nivora.native-stage.v1:';
/** Unreadable stage keys are moved here: outside the stage prefix, so they are never replayed. */
export const QUARANTINE_KEY_PREFIX = 'nivora.native-stage-quarantine.v1:';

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
export type StagedBatch = { id: string; ops: readonly WriteOp[]; ctx: z.infer<typeof contextSchema> };

type KeyRead = { readonly ok: true; readonly batches: StagedBatch[] } | { readonly ok: false; readonly raw: string };

export function readKey(storage: WebStorage, key: string): KeyRead {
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

export function persist(storage: WebStorage, key: string, batches: readonly StagedBatch[]): void {
  try {
    if (batches.length === 0) storage.removeItem(key);
    else storage.setItem(key, JSON.stringify(batches));
  } catch {
    throw new StorageError('unavailable', 'native stage journal could not persist');
  }
}

export function stageKeys(storage: WebStorage, prefix: string): string[] {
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

