// Exports of earlier versions (schema 1 to 19) and 1.x store readings: filled in
// up to the schema-19 shape, checked, then converted into a backup document.
import { BackupError } from '../core/errors';
import { K } from '../core/k';
import { writtenTableKeys, type BackupTableKey } from './backup-tables';
import type { RestoreFacts } from './restore-facts';
import type { BackupDocument } from './backup-document';
import { importV1Data, V19FallbackListMissingError, type V19ImportOptions } from './v1-convert';
import { v19DocumentSchema } from './v19-schema';

const LEGACY_SCHEMA = 19;

type Row = Record<string, unknown>;
const isObject = (v: unknown): v is Row => typeof v === 'object' && v !== null && !Array.isArray(v);

function fill(data: Row, step: number): void {
  const rows = (key: string): Row[] => (Array.isArray(data[key]) ? (data[key] as unknown[]).filter(isObject) : []);
  const addTable = (key: string, value: () => unknown[]) => {
    if (!(key in data)) data[key] = value();
  };
  const add = (row: Row, key: string, value: unknown) => {
    if (!(key in row)) row[key] = value;
  };
  const tasks = rows('tasks');
  switch (step) {
    case 1:
      for (const t of tasks) {
        add(t, 'description', null);
        if (!('importance' in t)) add(t, 'priority', 'none');
        add(t, 'urgency', 'none');
        add(t, 'tags', []);
      }
      addTable('tags', () => []);
      break;
    case 2: for (const t of tasks) add(t, 'autoComplete', true); break;
    case 3: addTable('projects', () => []); addTable('listProjects', () => []); break;
    case 4: for (const r of [...rows('lists'), ...rows('projects')]) add(r, 'locked', false); break;
    case 5: addTable('attachments', () => []); break;
    case 6:
      addTable('taskLists', () => tasks.filter((t) => t.parentId === null || t.parentId === undefined).map((t) => ({ taskId: t.id, listId: t.listId })));
      break;
    case 7: addTable('comments', () => []); break;
    case 8:
      for (const t of tasks) {
        if ('priority' in t && !('importance' in t)) {
          t.importance = t.priority;
          delete t.priority;
        }
      }
      break;
    case 9: for (const t of tasks) add(t, 'startDate', null); break;
    case 11: for (const t of tasks) add(t, 'weight', K.effortDefault); break;
    case 12: for (const t of tasks) add(t, 'recurrence', null); break;
    case 13: for (const t of tasks) { add(t, 'timeSpentSeconds', 0); add(t, 'timerStartedAt', null); } break;
    case 14: for (const t of tasks) add(t, 'timeEstimateSeconds', null); break;
    default: break;
  }
}

/** Brings older data up to the schema-19 shape; only adds what is missing. */
export function legacyFillIns(data: Row, schemaVersion: number): Row {
  const out: Row = structuredClone(data);
  const steps = schemaVersion < LEGACY_SCHEMA ? [1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14] : [3, 5, 6, 7];
  for (const step of steps) fill(out, step);
  return out;
}

export type LegacyConversion = Pick<V19ImportOptions, 'timeZone' | 'deviceId' | 'fallbackList'>;

/** The schema-19 path of a restore: throws BackupError "newer" or "invalid". */
export function detectLegacyExport(value: Row, o: LegacyConversion): { doc: BackupDocument; facts: RestoreFacts } {
  const declared = value.schemaVersion;
  if (typeof declared === 'number' && Number.isInteger(declared) && declared > LEGACY_SCHEMA) throw new BackupError('newer');
  if (typeof declared !== 'number' || !Number.isInteger(declared) || declared < 1 || !isObject(value.data)
    || typeof value.exportedAt !== 'string' || value.app !== 'nivora') throw new BackupError('invalid');
  const filled = { schemaVersion: LEGACY_SCHEMA, exportedAt: value.exportedAt, app: 'nivora', data: legacyFillIns(value.data, declared) };
  const parsed = v19DocumentSchema.safeParse(filled);
  if (!parsed.success) throw new BackupError('invalid');
  let converted: ReturnType<typeof importV1Data>;
  try {
    converted = importV1Data(parsed.data, o);
  } catch (error) {
    if (error instanceof V19FallbackListMissingError) throw new BackupError('invalid');
    throw error;
  }
  const { doc, report } = converted;
  const counts = Object.fromEntries(writtenTableKeys.map((k) => [k, doc.data[k].length])) as Record<BackupTableKey, number>;
  return {
    doc,
    facts: {
      kind: 'v1x', sourceSchema: declared, exportedAt: doc.exportedAt, appVersion: doc.appVersion, counts, sharedSnapshotRows: 0,
      locked: doc.lockedOnThisDevice.length, ...report,
    },
  };
}
