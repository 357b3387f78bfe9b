// Reading a backup the user opened: size and value limits before parsing,
// then the document's envelope and every record against its schema, and the
// repair of references inside the data. One bad record refuses the file.
import { z } from 'zod';
import { BackupError } from '../core/errors';
import { boundedSafeParse } from '../core/validation/bounded-parse';
import { contextualSchema } from '../core/validation/contextual-schema';
import { boundedParseBudget, measureJsonText } from '../core/validation/json-cost';
import {
  attachmentSchema, activityEventSchema, commentSchema, dependencySchema, listProjectSchema, listSchema, membershipSchema, projectSchema,
  smartListSchema, tagSchema, taskSchema, taskTagSchema, taskVersionSchema, templateSchema, timeEntrySchema,
} from '../core/records/records';
import { legacyDateField } from '../core/records/fields';
import { BACKUP_SCHEMA, BACKUP_VERSION, type BackupDocument } from './backup-document';
import { detectLegacyExport, type LegacyConversion } from './legacy-export';
import { breakParentCycles } from './parent-cycles';
import type { RestoreFacts } from './restore-facts';
import { emptyBackupTables, pickFields, writtenTableKeys, type BackupRecord, type BackupTableKey, type BackupTables } from './backup-tables';

/** Deeper than this, a backup's text is refused: no record the program writes nests near it, and the checks walk by recursion. */
export const maxJsonDepth = 100;

// A valid JSON text costs at most 1.6 per byte in the scan (an object's 128th member after 127 new
// shapes is the worst), so a budget of twice the bytes admits every text within the byte limit.
/** The scan budget for a text of at most `maxBytes`. */
export const valueBudgetFor = (maxBytes: number): number => Math.max(boundedParseBudget, 2 * maxBytes + 1);

// A list's due date is free text, but one written as a date must be a day the calendar has.
const DATE_START = /^\d{4}-\d{2}-\d{2}/;
const backupListSchema = listSchema.refine((l) => l.dueDate === null || !DATE_START.test(l.dueDate) || legacyDateField.safeParse(l.dueDate).success);

const schemaOf: Readonly<Record<BackupTableKey, z.ZodType<unknown, z.ZodTypeDef, unknown>>> = {
  lists: backupListSchema, projects: projectSchema, tags: tagSchema, tasks: taskSchema, taskLists: membershipSchema, taskTags: taskTagSchema,
  listProjects: listProjectSchema, comments: commentSchema, attachments: attachmentSchema, timeEntries: timeEntrySchema,
  dependencies: dependencySchema, templates: templateSchema, smartLists: smartListSchema, events: activityEventSchema, taskVersions: taskVersionSchema,
};
// Fields a record needs only inside the store, added for the check and dropped after.
const contextual: Partial<Record<BackupTableKey, Record<string, unknown>>> = { tasks: { tags: [] }, taskVersions: { seq: 0 } };
const rowSchemaOf = Object.fromEntries(writtenTableKeys.map((k) => [k, contextualSchema(schemaOf[k], contextual[k] ?? {})])) as Record<BackupTableKey, z.ZodTypeAny>;

const invalid = () => new BackupError('invalid');
const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function checkTables(value: unknown): BackupTables {
  if (value === undefined) return emptyBackupTables();
  if (!isObject(value)) throw invalid();
  const out = emptyBackupTables();
  for (const key of writtenTableKeys) {
    const rows = value[key];
    if (rows === undefined) continue;
    if (!Array.isArray(rows)) throw invalid();
    for (const raw of rows) {
      if (!isObject(raw)) throw invalid();
      const parsed = boundedSafeParse(rowSchemaOf[key], raw);
      if (!parsed.success) throw invalid();
      const { shareId } = parsed.data as { shareId?: string };
      const row = pickFields(key, parsed.data as object);
      out[key].push(shareId === undefined ? row : { ...row, shareId });
    }
  }
  return out;
}

const envelope = z.object({
  format: z.literal('nivora-backup'),
  version: z.literal(BACKUP_VERSION),
  app: z.literal('nivora'),
  appVersion: z.string().min(1),
  schema: z.number().int().min(1).max(BACKUP_SCHEMA),
  exportedAt: z.string().datetime({ offset: true }),
  source: z.object({ kind: z.enum(['device', 'online', 'server']), label: z.string() }).nullable().default(null),
  lockedOnThisDevice: z.array(z.object({ entityType: z.enum(['list', 'project']), entityId: z.string().min(1) })).default([]),
});

function repair(data: BackupTables): { data: BackupTables; dropped: number; reparented: number; rehomed: number } {
  const lists = data.lists;
  if (data.tasks.length > 0 && lists.length === 0) throw invalid();
  const listIds = new Set(lists.map((l) => String(l.id)));
  const parents = breakParentCycles(data.tasks as { id: string; parentId?: string | null }[]);
  let reparented = 0;
  let rehomed = 0;
  const tasks = data.tasks.map((t) => {
    const parentId = parents.get(String(t.id)) ?? null;
    const listId = listIds.has(String(t.listId)) ? t.listId : lists[0]?.id;
    if (parentId !== (t.parentId ?? null)) reparented += 1;
    if (listId !== t.listId) rehomed += 1;
    return { ...t, parentId, listId };
  });
  const has = (rows: readonly BackupRecord[]) => new Set(rows.map((r) => String(r.id)));
  const taskIds = has(tasks);
  const tagIds = has(data.tags);
  const projectIds = has(data.projects);
  let dropped = 0;
  const keep = (rows: readonly BackupRecord[], ok: (r: BackupRecord) => boolean) => rows.filter((r) => ok(r) || ((dropped += 1), false));
  const task = (r: BackupRecord) => taskIds.has(String(r.taskId));
  const out: BackupTables = {
    ...data,
    tasks,
    taskLists: keep(data.taskLists, (r) => task(r) && listIds.has(String(r.listId))),
    taskTags: keep(data.taskTags, (r) => task(r) && tagIds.has(String(r.tagId))),
    listProjects: keep(data.listProjects, (r) => listIds.has(String(r.listId)) && projectIds.has(String(r.projectId))),
    comments: keep(data.comments, task),
    attachments: keep(data.attachments, task),
    timeEntries: keep(data.timeEntries, task),
    dependencies: keep(data.dependencies, (r) => taskIds.has(String(r.predecessorId)) && taskIds.has(String(r.successorId))),
  };
  return { data: out, dropped, reparented, rehomed };
}

// The store's own unique rules: one tag per name, one dependency per pair. A file that breaks
// them is refused here, before the user confirms, not by the store after it.
function refuseDuplicates(data: BackupTables): void {
  const unique = (rows: readonly BackupRecord[], key: (r: BackupRecord) => string) => new Set(rows.map(key)).size === rows.length;
  if (!unique(data.tags, (t) => String(t.name))) throw invalid();
  if (!unique(data.dependencies, (d) => `${String(d.predecessorId)}\u0000${String(d.successorId)}`)) throw invalid();
}

function parseText(text: string, limits: { maxBytes?: number; maxValues?: number }): unknown {
  // Over a size limit is its own refusal: the file may well be a backup, just too big to read here.
  if (limits.maxBytes !== undefined) {
    if (text.length > limits.maxBytes || new TextEncoder().encode(text).length > limits.maxBytes) throw new BackupError('too_large');
  }
  const broken = measureJsonText(text, { limit: limits.maxValues ?? Infinity, maxDepth: maxJsonDepth });
  if (broken === 'cost') throw new BackupError('too_large');
  if (broken === 'depth') throw invalid();
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw invalid();
  }
}

export type DetectOptions = { readonly maxBytes?: number; readonly maxValues?: number } & Partial<LegacyConversion>;

/** The checked and repaired document, and what it holds; throws BackupError "invalid" or "newer". */
export function detectBackupFormat(input: string | object, o: DetectOptions = {}): { doc: BackupDocument; facts: RestoreFacts } {
  const value = typeof input === 'string' ? parseText(input, o) : input;
  if (!isObject(value)) throw invalid();
  if (value.format !== 'nivora-backup') {
    if (value.app !== 'nivora' || !('schemaVersion' in value)) throw invalid();
    return detectLegacyExport(value, { timeZone: o.timeZone ?? null, deviceId: o.deviceId ?? '', fallbackList: o.fallbackList ?? null });
  }
  // Newer files are told apart before their content is looked at.
  if (typeof value.version === 'number' && value.version > BACKUP_VERSION) throw new BackupError('newer');
  if (typeof value.schema === 'number' && value.schema > BACKUP_SCHEMA) throw new BackupError('newer');
  const head = boundedSafeParse(envelope, value);
  if (!head.success) throw invalid();
  const shared = checkTables(value.sharedSnapshot);
  const fixed = repair(checkTables(value.data));
  refuseDuplicates(fixed.data);
  const doc: BackupDocument = { ...head.data, format: 'nivora-backup', app: 'nivora', data: fixed.data, sharedSnapshot: shared };
  const counts = Object.fromEntries(writtenTableKeys.map((k) => [k, fixed.data[k].length])) as Record<BackupTableKey, number>;
  return {
    doc,
    facts: {
      kind: 'v2', sourceSchema: head.data.schema, exportedAt: head.data.exportedAt, appVersion: head.data.appVersion, counts,
      sharedSnapshotRows: writtenTableKeys.reduce((n, k) => n + shared[k].length, 0), locked: doc.lockedOnThisDevice.length,
      droppedRows: fixed.dropped, reparented: fixed.reparented, rehomed: fixed.rehomed,
    },
  };
}
