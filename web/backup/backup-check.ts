// Reading a backup the user opened: size and value limits before parsing,
// then the document's envelope and every record against its schema, and the
// repair of references inside the data. One bad record refuses the file.
import { z } from 'zod';
import { BackupError } from '../core/errors';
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

/** At most this many JSON values in a backup's text. */
export const boundedParseBudget = 1_500_000;
const MAX_ISSUES = 100;

/** Deeper than this, a backup's text is refused: no record the program writes nests near it, and the checks walk by recursion. */
export const maxJsonDepth = 100;

/** The value budget for a text of at most `maxBytes`: a value costs at least two bytes, so every text within the byte limit fits. */
export const valueBudgetFor = (maxBytes: number): number => Math.max(boundedParseBudget, Math.ceil(maxBytes / 2) + 1);

/** The first limit the JSON text breaks, found without parsing it: more than `maxValues` values, or containers nested deeper than `maxDepth`. */
export function scanJsonText(text: string, limits: { readonly maxValues?: number; readonly maxDepth?: number }): 'values' | 'depth' | null {
  const maxValues = limits.maxValues ?? Infinity;
  const maxDepth = limits.maxDepth ?? Infinity;
  let values = 1;
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i += 1) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 0x5c) i += 1;
      else if (c === 0x22) inString = false;
      continue;
    }
    if (c === 0x22) inString = true;
    else if (c === 0x2c) values += 1; // ,
    else if (c === 0x5b || c === 0x7b) { // [ {
      values += 1;
      depth += 1;
      if (depth > maxDepth) return 'depth';
    } else if (c === 0x5d || c === 0x7d) depth -= 1; // ] }
    if (values > maxValues) return 'values';
  }
  return null;
}

/** safeParse that stops collecting issues after `maxIssues`. */
export function boundedSafeParse<T>(schema: z.ZodType<T, z.ZodTypeDef, unknown>, value: unknown, maxIssues = MAX_ISSUES) {
  const result = schema.safeParse(value);
  if (result.success) return result;
  return { success: false as const, issues: result.error.issues.slice(0, maxIssues) };
}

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
const shareId = z.string().min(1).optional();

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
      const parsed = boundedSafeParse(schemaOf[key], { ...raw, ...contextual[key] });
      const share = shareId.safeParse(raw.shareId);
      if (!parsed.success || !share.success) throw invalid();
      const row = pickFields(key, parsed.data as object);
      out[key].push(share.data === undefined ? row : { ...row, shareId: share.data });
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
  const broken = scanJsonText(text, { maxValues: limits.maxValues, maxDepth: maxJsonDepth });
  if (broken === 'values') throw new BackupError('too_large');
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
