// The 1.x import: find the 1.x store, have the host copy it, read the copy,
// write its content through the restore in one apply, then bring in the
// attachment files its records name. Every outcome is a result, never a throw.
import type { V1ImportRun, V1Importer, V1Store } from '../app/data/v1-import';
import type { SqlExecutor } from '../store/executor';
import type { WriteOp } from '../store/write/ops';
import { restoreData, type RestoreRepos, type RestoreResult } from './restore';
import { isBareName } from './bare-name';
import { readLegacyStore } from './v1-store';

export type V1Detection = { readonly found: boolean; readonly store: V1Store | null; readonly error: string | null };
export type V1AttachmentResult = { readonly copied: readonly string[]; readonly missing: readonly string[] };
export type V1ImportResult =
  | { readonly status: 'not-found' | 'unstable' | 'not-nivora' | 'too-new' | 'invalid' }
  | { readonly status: 'failed'; readonly error: string }
  | {
    readonly status: 'restored'; readonly restored: number; readonly tombstoned: number;
    readonly attachments: V1AttachmentResult; readonly attachmentError: string | null;
  };

const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e));
const codeOf = (e: unknown) => (e as { code?: unknown } | null)?.code;

export async function detectV1Store(probe: () => Promise<V1Store | null>): Promise<V1Detection> {
  try {
    const store = await probe();
    return { found: store !== null, store, error: null };
  } catch (error) {
    return { found: false, store: null, error: messageOf(error) };
  }
}

function failureOf(error: unknown): V1ImportResult {
  const name = error instanceof Error ? error.name : '';
  if (name === 'ImportError' && codeOf(error) === 'not_nivora') return { status: 'not-nivora' };
  if (name === 'BackupError' && codeOf(error) === 'newer') return { status: 'too-new' };
  if (name === 'BackupError' && codeOf(error) === 'invalid') return { status: 'invalid' };
  return { status: 'failed', error: messageOf(error) };
}

type Reading = { readonly data?: { readonly attachments?: readonly Record<string, unknown>[] } };

/** "<id>-<name>" of every attachment row whose id and name are texts. */
function attachmentFiles(reading: unknown): { id: string; file: string }[] {
  const rows = (reading as Reading | null)?.data?.attachments ?? [];
  return rows.flatMap((r) => (typeof r.id === 'string' && typeof r.name === 'string' ? [{ id: r.id, file: `${r.id}-${r.name}` }] : []));
}

async function bringAttachments(w: V1ImportRun<RestoreRepos>, reading: unknown): Promise<{ attachments: V1AttachmentResult; attachmentError: string | null }> {
  const files = attachmentFiles(reading);
  // The host refuses a whole call for one name with a folder in it: such names are missing here.
  const bare = files.filter((f) => isBareName(f.file));
  const notBare = files.filter((f) => !isBareName(f.file)).map((f) => f.file);
  let copied: readonly string[];
  let missing: readonly string[];
  try {
    const answer = bare.length === 0 ? { copied: [], missing: [] } : await w.copyAttachments(bare.map((f) => f.file));
    copied = answer.copied;
    missing = [...answer.missing, ...notBare];
  } catch (error) {
    return { attachments: { copied: [], missing: files.map((f) => f.file) }, attachmentError: messageOf(error) };
  }
  if (copied.length === 0) return { attachments: { copied, missing }, attachmentError: null };
  try {
    const folder = await w.attachmentDir();
    const idOf = new Map(bare.map((f) => [f.file, f.id]));
    const ops: WriteOp[] = copied.flatMap((name) => {
      const attachmentId = idOf.get(name);
      return attachmentId === undefined ? [] : [{ kind: 'attachmentFile.set', attachmentId, localPath: `${folder}/${name}` } as WriteOp];
    });
    await w.repos.apply(ops, { now: w.now(), origin: 'import' });
    return { attachments: { copied, missing }, attachmentError: null };
  } catch (error) {
    return { attachments: { copied, missing }, attachmentError: messageOf(error) };
  }
}

async function importCopy(w: V1ImportRun<RestoreRepos>, db: SqlExecutor): Promise<V1ImportResult> {
  const check = await db.select('PRAGMA quick_check');
  if (Object.values(check[0] ?? {})[0] !== 'ok') return { status: 'failed', error: 'quick_check failed' };
  const now = w.now();
  const reading = await w.readShape(db, now);
  let result: RestoreResult;
  try {
    result = await restoreData(w.repos, reading as object, { now, synced: w.synced, timeZone: w.timeZone, deviceId: w.deviceId, fallbackList: w.fallbackList });
  } catch (error) {
    return failureOf(error);
  }
  const files = await bringAttachments(w, reading);
  return { status: 'restored', restored: result.restored, tombstoned: result.tombstoned, ...files };
}

/** Clean-up after a run: a failure is only worth a warning. */
async function settle(step: () => Promise<unknown> | undefined, warning: string): Promise<void> {
  try {
    await step();
  } catch (error) {
    console.warn(warning, messageOf(error));
  }
}

export async function runV1Import(w: V1ImportRun<RestoreRepos>): Promise<V1ImportResult> {
  const found = await detectV1Store(w.probe);
  if (!found.found) return found.error === null ? { status: 'not-found' } : { status: 'failed', error: found.error };
  let copy: Awaited<ReturnType<typeof w.copy>>;
  try {
    copy = await w.copy();
  } catch (error) {
    return (error as { nativeCode?: unknown }).nativeCode === 'v1_copy_unstable' ? { status: 'unstable' } : { status: 'failed', error: messageOf(error) };
  }
  let db: SqlExecutor | null = null;
  try {
    db = w.openReadOnly(copy.dbPath);
    return await importCopy(w, db);
  } catch (error) {
    return failureOf(error);
  } finally {
    if (db !== null) await settle(() => db?.close(), '[v1Import] close failed');
    await settle(() => w.removeTemp(copy.tempDir), '[v1Import] removeTemp failed');
  }
}

/** The importer the desktop boot hands its host wiring to. */
export const v1Importer: V1Importer<RestoreRepos, V1Detection, V1ImportResult> = {
  detectV1Store,
  readLegacyStore,
  runV1Import,
};
