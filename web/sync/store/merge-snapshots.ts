// Copying the rows one store has and another lacks: what signing out keeps
// of a replica, and the upload or download of a source switch.
import type { SyncChange } from '../wire-records';
import { intoDefaultList, isLiveTask, rowKey, withoutSampleRows } from './merge-rows';
import type { StoreBridge } from './store-bridge';
import { normaliseSyncInstant } from '../sync-instant';

const instant = (at: string): string => normaliseSyncInstant(at) ?? at;

// Strictly later only: an equal time is the same version, and rewriting it would queue it again.
function isNewer(row: SyncChange, stored: SyncChange | undefined): boolean {
  if (stored === undefined || row.updatedAt === '' || stored.updatedAt === '') return false;
  return instant(row.updatedAt) > instant(stored.updatedAt);
}

export type MergeOptions = {
  readonly scope?: 'all' | 'personal';
  readonly withoutSample?: boolean;
  readonly intoDefaultList?: boolean;
  /** The origin the added rows carry; they are then queued in the target's personal outbox. */
  readonly queueAs?: string;
  readonly label?: string;
  /** Rows present in both stores take the source's version when it is newer, so no stale version stays. */
  readonly lastWriter?: boolean;
};

/** `updated` (rows present in both that took the newer version) comes with `lastWriter` only. */
export type MergeResult = { readonly added: number; readonly kept: number; readonly tasks: number; readonly updated?: number };

function incomplete(options: MergeOptions, cause: object): Error {
  const message = options.label === undefined ? '[sign-out] merge into This device incomplete' : `[merge] ${options.label} incomplete`;
  return new Error(message, { cause });
}

/** Adds to the target every source row it lacks; throws when any of them did not land. */
export async function mergeSnapshots(source: StoreBridge, target: StoreBridge, options: MergeOptions = {}): Promise<MergeResult> {
  const targetRows = await target.snapshotAll('all');
  let rows: SyncChange[] = await source.snapshotAll(options.scope ?? 'all');
  if (options.withoutSample) rows = withoutSampleRows(rows);
  if (options.intoDefaultList) rows = intoDefaultList(rows, targetRows);
  const present = new Map(targetRows.map((r) => [rowKey(r), r]));
  const missing = rows.filter((r) => !present.has(rowKey(r)));
  const newer = options.lastWriter ? rows.filter((r) => isNewer(r, present.get(rowKey(r)))) : [];
  const { queueAs } = options;
  const writing = [...missing, ...newer];
  const adding = queueAs === undefined ? writing : writing.map((r) => ({ ...r, origin: queueAs }));
  if (adding.length > 0) {
    const result = await target.applyChanges(adding, {
      filterOwnOrigin: false,
      ...(queueAs === undefined ? {} : { queue: { scope: null } }),
    });
    if (result.skipped.length > 0 || result.ignored > 0 || result.applied !== adding.length) {
      throw incomplete(options, { expected: adding.length, applied: result.applied, ignored: result.ignored, skipped: result.skipped });
    }
  }
  const counts = { added: missing.length, kept: rows.length - writing.length, tasks: adding.filter(isLiveTask).length };
  return options.lastWriter ? { ...counts, updated: newer.length } : counts;
}

/** The rows of the source that the target lacks, with the default options. */
export async function mergeIntoStore(source: StoreBridge, target: StoreBridge): Promise<{ added: number; kept: number }> {
  const { added, kept } = await mergeSnapshots(source, target);
  return { added, kept };
}
