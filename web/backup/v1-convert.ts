// Schema-19 data turned into a backup document that the restore plans and
// applies: nested lists flattened, statuses renamed, due instants made local
// dates, time totals made time entries, done tasks given their done events.
// Whatever has no place in today's records is kept in each record's extra.
import { K } from '../core/k';
import { namedZone, parseInstantMs, wallClockOf, type ZoneFn } from '../core/calendar/zone';
import { recurrenceRuleSchema } from '../core/records/recurrence-rule';
import { BACKUP_SCHEMA, BACKUP_VERSION, type BackupDocument } from './backup-document';
import { emptyBackupTables, type BackupRecord } from './backup-tables';
import { breakParentCycles } from './parent-cycles';
import { v19KnownFields, type V19Document, type V19Recurrence, type V19Task } from './v19-schema';

export type V19ImportReport = { readonly droppedRows: number; readonly reparented: number; readonly rehomed: number };
export type V19ImportOptions = {
  readonly timeZone: string | null;
  readonly fallbackList: { readonly id: string; readonly title: string } | null;
  readonly deviceId: string;
};

export class V19FallbackListMissingError extends Error {
  constructor() {
    super('v19 file has tasks but no list, and no fallback list was given');
    this.name = 'V19FallbackListMissingError';
  }
}

const MIME: Readonly<Record<string, string>> = {
  pdf: 'application/pdf', doc: 'application/msword',
  docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  xls: 'application/vnd.ms-excel', xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  ppt: 'application/vnd.ms-powerpoint', pptx: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
  odt: 'application/vnd.oasis.opendocument.text', ods: 'application/vnd.oasis.opendocument.spreadsheet',
  odp: 'application/vnd.oasis.opendocument.presentation', txt: 'text/plain', md: 'text/markdown', csv: 'text/csv',
  json: 'application/json', png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', gif: 'image/gif', webp: 'image/webp',
  svg: 'image/svg+xml', zip: 'application/zip', mp3: 'audio/mpeg', mp4: 'video/mp4',
};

/** The type of a file by its extension (the text after the last dot), or null. */
export function mimeByExtension(name: string): string | null {
  const dot = name.lastIndexOf('.');
  if (dot <= 0 || dot === name.length - 1) return null;
  return MIME[name.slice(dot + 1).toLowerCase()] ?? null;
}

const PLAIN_DATE = /^\d{4}-\d{2}-\d{2}$/;
const STATUS: Readonly<Record<string, string>> = { open: 'todo', wip: 'in_progress', done: 'done' };

type Clock = { readonly zone: ZoneFn | null };

function localDate(text: string, clock: Clock): string {
  if (clock.zone === null || PLAIN_DATE.test(text)) return text;
  const at = parseInstantMs(text);
  return Number.isFinite(at) ? wallClockOf(at, clock.zone).date : text;
}

type Due = { dueDate: string | null; dueTime: string | null; reminderOffsetMin: number | null };

function convertDue(due: string | null, clock: Clock): Due {
  if (due === null) return { dueDate: null, dueTime: null, reminderOffsetMin: null };
  if (clock.zone === null) return { dueDate: due, dueTime: null, reminderOffsetMin: null };
  const w = wallClockOf(parseInstantMs(due), clock.zone);
  // 1.x kept an all-day due date as 09:00 local time.
  if (w.hours === 9 && w.minutes === 0 && w.seconds === 0 && w.ms === 0) return { dueDate: w.date, dueTime: null, reminderOffsetMin: null };
  const two = (n: number) => String(n).padStart(2, '0');
  return { dueDate: w.date, dueTime: `${two(w.hours)}:${two(w.minutes)}`, reminderOffsetMin: K.reminderDefaultOffsetMin };
}

function convertRecurrence(rule: V19Recurrence | null, dueDate: string | null, clock: Clock): { rule: unknown; keep: V19Recurrence | null } {
  if (rule === null) return { rule: null, keep: null };
  if (clock.zone === null) return { rule: null, keep: rule };
  const { until, ...rest } = rule;
  const candidate = {
    ...rest,
    ...(until === undefined ? {} : { until: localDate(until, clock) }),
    ...(dueDate === null ? {} : { anchor: dueDate }),
  };
  const parsed = recurrenceRuleSchema.safeParse(candidate);
  return parsed.success ? { rule: parsed.data, keep: null } : { rule: null, keep: rule };
}

/** The record's fields outside `known`, or nothing. */
function unknownFields(record: Readonly<Record<string, unknown>>, known: readonly string[]): Record<string, unknown> | null {
  const rest = Object.entries(record).filter(([k]) => !known.includes(k));
  return rest.length === 0 ? null : Object.fromEntries(rest);
}

function extraOf(marks: Readonly<Record<string, unknown>>, unknown: Record<string, unknown> | null): Record<string, unknown> | null {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(marks)) if (v !== undefined) out[k] = v;
  if (unknown !== null && out.v19 === undefined) out.v19 = unknown;
  return Object.keys(out).length === 0 ? null : out;
}

type Tables = ReturnType<typeof emptyBackupTables>;

function convertTask(t: V19Task, ctx: { parent: string | null; listId: string; rootListChanged: boolean; clock: Clock }): BackupRecord {
  const due = convertDue(t.dueDate, ctx.clock);
  const recurrence = convertRecurrence(t.recurrence, due.dueDate, ctx.clock);
  const trimmed = t.title.trim();
  const unknown = unknownFields(t, v19KnownFields.tasks);
  const v19 = recurrence.keep === null ? undefined : { ...unknown, recurrence: recurrence.keep };
  return {
    id: t.id, listId: ctx.listId, parentId: ctx.parent, title: trimmed === '' ? t.title : trimmed, notes: t.description,
    status: STATUS[t.status] ?? 'todo', importance: t.importance, urgency: t.urgency, effort: t.weight,
    startDate: t.startDate === null ? null : localDate(t.startDate, ctx.clock), ...due, recurrence: recurrence.rule,
    order: t.order, completedAt: t.completedAt, autoComplete: t.autoComplete,
    estimateSeconds: t.timeEstimateSeconds === 0 ? null : t.timeEstimateSeconds, isSample: false,
    extra: extraOf({ v19Status: t.status in STATUS ? undefined : t.status, v19ListId: ctx.rootListChanged ? t.listId : undefined, v19 }, unknown),
    createdAt: t.createdAt, updatedAt: t.updatedAt, deletedAt: null,
  };
}

/** Converts schema-19 data; throws V19FallbackListMissingError for tasks without any list. */
export function importV1Data(input: V19Document, o: V19ImportOptions): { doc: BackupDocument; report: V19ImportReport } {
  const d = input.data;
  const at = input.exportedAt;
  const clock: Clock = { zone: o.timeZone === null ? null : namedZone(o.timeZone) };
  const out: Tables = emptyBackupTables();
  const locks: { entityType: 'list' | 'project'; entityId: string }[] = [];
  const projectLocks: typeof locks = [];
  let dropped = 0;

  for (const l of d.lists) {
    out.lists.push({
      id: l.id, title: l.title, color: l.color, order: l.order, parentId: null, dueDate: l.dueDate, isDefault: false, isSample: false,
      extra: extraOf({ v19ParentId: l.parentId ?? undefined }, unknownFields(l, v19KnownFields.lists)),
      createdAt: l.createdAt, updatedAt: l.updatedAt, deletedAt: null,
    });
    if (l.locked) locks.push({ entityType: 'list', entityId: l.id });
  }
  let fallbackUsed = false;
  const fallbackId = (): string => {
    const first = d.lists[0];
    if (first) return first.id;
    if (o.fallbackList === null) throw new V19FallbackListMissingError();
    fallbackUsed = true;
    return o.fallbackList.id;
  };

  for (const p of d.projects) {
    out.projects.push({
      id: p.id, name: p.name, color: p.color, order: p.order, isSample: false, extra: extraOf({}, unknownFields(p, v19KnownFields.projects)),
      createdAt: p.createdAt, updatedAt: p.updatedAt, deletedAt: null,
    });
    if (p.locked) projectLocks.push({ entityType: 'project', entityId: p.id });
  }

  const tagIds = new Set<string>();
  for (const tag of [...d.tags, ...d.tasks.flatMap((t) => t.tags)]) {
    if (tagIds.has(tag.id)) continue;
    tagIds.add(tag.id);
    out.tags.push({
      id: tag.id, name: tag.name, color: tag.color, isSample: false, extra: extraOf({}, unknownFields(tag, v19KnownFields.tags)),
      updatedAt: at, deletedAt: null,
    });
  }

  const parents = breakParentCycles(d.tasks);
  const hasChildren = new Set([...parents.values()].filter((p): p is string => p !== null));
  const rootOf = (id: string): string => {
    let at = id;
    for (let p = parents.get(at) ?? null; p !== null; p = parents.get(at) ?? null) at = p;
    return at;
  };
  const listIds = new Set(d.lists.map((l) => l.id));
  const homeOf = new Map<string, string>();
  let rehomed = 0;
  for (const t of d.tasks) {
    if (listIds.has(t.listId)) homeOf.set(t.id, t.listId);
    else {
      homeOf.set(t.id, fallbackId());
      rehomed += 1;
    }
  }

  let reparented = 0;
  const byId = new Map(d.tasks.map((t) => [t.id, t]));
  for (const t of d.tasks) {
    const parent = parents.get(t.id) ?? null;
    if (parent !== (t.parentId ?? null)) reparented += 1;
    const root = rootOf(t.id);
    const listId = homeOf.get(root) as string; // every task has a home list from the loop above
    const isRoot = root === t.id;
    out.tasks.push(convertTask(t, { parent, listId, rootListChanged: isRoot && listId !== t.listId, clock }));
    for (const tag of t.tags) out.taskTags.push({ taskId: t.id, tagId: tag.id });
    if (t.timeSpentSeconds > 0) {
      out.timeEntries.push({
        id: `te_imp_${t.id}`, taskId: t.id, kind: 'import', seconds: t.timeSpentSeconds, startedAt: t.updatedAt, endedAt: null,
        deviceId: o.deviceId, authorId: null, createdAt: t.updatedAt, updatedAt: t.updatedAt, deletedAt: null,
      });
    }
  }

  dropped += addMemberships(out, d, parents, homeOf);
  const projectIds = new Set(d.projects.map((p) => p.id));
  for (const lp of d.listProjects) {
    if (listIds.has(lp.listId) && projectIds.has(lp.projectId)) out.listProjects.push({ listId: lp.listId, projectId: lp.projectId });
    else dropped += 1;
  }
  for (const c of d.comments) {
    if (!byId.has(c.taskId)) {
      dropped += 1;
      continue;
    }
    out.comments.push({
      id: c.id, taskId: c.taskId, body: c.body, authorId: null, authorName: null,
      editedAt: Date.parse(c.updatedAt) > Date.parse(c.createdAt) ? c.updatedAt : null,
      extra: extraOf({}, unknownFields(c, v19KnownFields.comments)), createdAt: c.createdAt, updatedAt: c.updatedAt, deletedAt: null,
    });
  }
  for (const a of d.attachments) {
    if (!byId.has(a.taskId)) {
      dropped += 1;
      continue;
    }
    out.attachments.push({
      id: a.id, taskId: a.taskId, name: a.name, sizeBytes: a.size, mime: mimeByExtension(a.name), addedBy: null,
      extra: extraOf({ v19Path: a.path }, unknownFields(a, v19KnownFields.attachments)), createdAt: a.createdAt, updatedAt: a.createdAt, deletedAt: null,
    });
  }
  addDoneEvents(out, d, { hasChildren, rootOf, clock });
  if (fallbackUsed && o.fallbackList !== null) {
    out.lists.push({
      id: o.fallbackList.id, title: o.fallbackList.title, color: null, order: 0, parentId: null, dueDate: null, isDefault: false,
      isSample: false, extra: null, createdAt: at, updatedAt: at, deletedAt: null,
    });
  }
  const doc: BackupDocument = {
    format: 'nivora-backup', version: BACKUP_VERSION, app: 'nivora', appVersion: '1.x', schema: BACKUP_SCHEMA, exportedAt: at, source: null,
    data: out, sharedSnapshot: emptyBackupTables(), lockedOnThisDevice: [...locks, ...projectLocks],
  };
  return { doc, report: { droppedRows: dropped, reparented, rehomed } };
}

function addMemberships(out: Tables, d: V19Document['data'], parents: Map<string, string | null>, homeOf: Map<string, string>): number {
  const taskIds = new Set(d.tasks.map((t) => t.id));
  const listIds = new Set(d.lists.map((l) => l.id));
  const joined = new Set<string>();
  const highest = new Map<string, number>();
  const add = (taskId: string, listId: string, order: number) => {
    joined.add(`${taskId}\u0000${listId}`);
    highest.set(listId, Math.max(highest.get(listId) ?? order, order));
    out.taskLists.push({ taskId, listId, order });
  };
  for (const t of d.tasks) {
    if ((parents.get(t.id) ?? null) !== null) continue;
    const home = homeOf.get(t.id) as string; // set for every task
    const row = d.taskLists.find((m) => m.taskId === t.id && m.listId === home && m.order !== undefined);
    add(t.id, home, row?.order ?? t.order);
  }
  let dropped = 0;
  for (const m of d.taskLists) {
    if (!taskIds.has(m.taskId) || !listIds.has(m.listId)) {
      dropped += 1;
      continue;
    }
    if ((parents.get(m.taskId) ?? null) !== null || joined.has(`${m.taskId}\u0000${m.listId}`)) continue;
    const top = highest.get(m.listId);
    add(m.taskId, m.listId, m.order ?? (top === undefined ? 0 : top + 1));
  }
  return dropped;
}

function addDoneEvents(out: Tables, d: V19Document['data'], ctx: { hasChildren: Set<string>; rootOf: (id: string) => string; clock: Clock }): void {
  const listOrder = new Map(d.lists.map((l) => [l.id, l.order]));
  const projectOrder = new Map(d.projects.map((p) => [p.id, p.order]));
  const converted = new Map(out.tasks.map((t) => [String(t.id), t]));
  for (const t of d.tasks) {
    if (t.status !== 'done' || t.completedAt === null) continue;
    const task = converted.get(t.id) as BackupRecord; // every task was converted
    const root = ctx.rootOf(t.id);
    const listIds = out.taskLists.filter((m) => m.taskId === root).map((m) => String(m.listId))
      .sort((a, b) => (listOrder.get(a) ?? 0) - (listOrder.get(b) ?? 0));
    let projectId: string | null = null;
    for (const lp of d.listProjects) {
      if (lp.listId !== task.listId || !projectOrder.has(lp.projectId)) continue;
      if (projectId === null || (projectOrder.get(lp.projectId) as number) < (projectOrder.get(projectId) as number)) projectId = lp.projectId;
    }
    const dueDate = task.dueDate as string | null;
    const dueTime = task.dueTime as string | null;
    const dueAt = dueDate === null ? null : dueTime === null ? dueDate : `${dueDate}T${dueTime}`;
    const onTime = dueDate === null || localDate(t.completedAt, ctx.clock).slice(0, 10) <= dueDate;
    out.events.push({
      id: `evt_v19done_${t.id}`, at: t.completedAt, entityType: 'task', entityId: t.id, taskId: t.id, kind: 'done',
      payload: { taskTitle: task.title, points: ctx.hasChildren.has(t.id) ? 0 : t.weight, listIds, projectId, dueAt, onTime },
      actorId: null, actorName: null, actorGender: null,
    });
  }
}
