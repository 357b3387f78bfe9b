// Templates, the pure part: capture a task subtree into a payload,
// summarise it, turn it back into task writes, and edit the root's children.
// The templates store, the five template commands, `saveTemplateOnce`,
// `applyTemplateHere`, `templatesPageModel`, `templateTaskPicker` and
// `templateSavePreview` need the command registry and the read model.
import { addDays, daysBetween, isLocalDate, type LocalDate, type LocalTime } from '../calendar/local-date';
import type { IdGenerator } from '../ids';
import { K } from '../k';
import type { Level } from '../levels';
import type { RecurrenceRule, TemplateRecurrenceRule } from '../records/recurrence-rule';
import { emptyTemplateNode, type TemplateNode, type TemplatePayload } from '../records/template-payload';
import { resolveTagByName, type TagOp, type TagRow } from '../tags';
import { isLive } from '../tasks/live';

/** The members of a task that capture reads (a `Task` fits). */
export interface CaptureTask {
  id: string;
  parentId?: string | null;
  deletedAt?: string | null;
  order?: number;
  title: string;
  notes?: string | null;
  status?: string;
  importance: Level;
  urgency: Level;
  effort: number;
  estimateSeconds?: number | null;
  autoComplete?: boolean;
  recurrence?: RecurrenceRule | null;
  reminderOffsetMin?: number | null;
  startDate?: string | null;
  dueDate?: string | null;
  dueTime?: LocalTime | null;
  tags?: readonly { name: string }[];
}

const RULE_MEMBERS = ['byWeekday', 'bySetPos', 'count', 'until'] as const;
/** A template keeps a rule's end as this many days after the due date (the capture day without one). */
export const UNTIL_OFFSET_KEY = 'untilOffsetDays';

/** The task's rule without `anchor`: only freq, interval and, where present, byWeekday, bySetPos, count, until. */
function templateRuleOf(rule: RecurrenceRule | null | undefined, base: LocalDate): TemplateRecurrenceRule | null {
  if (!rule) return null;
  const out: TemplateRecurrenceRule = { freq: rule.freq, interval: rule.interval };
  for (const key of RULE_MEMBERS) {
    const value = rule[key];
    if (value !== undefined && value !== null) (out as Record<string, unknown>)[key] = Array.isArray(value) ? [...value] : value;
  }
  // An end date kept as it is would have passed by the time the template is used.
  const until = typeof rule.until === 'string' ? rule.until.slice(0, 10) : '';
  if (isLocalDate(until)) {
    delete out.until;
    (out as Record<string, unknown>)[UNTIL_OFFSET_KEY] = Math.max(0, daysBetween(base, until));
  }
  return out;
}

/** A template's rule as a task takes it: the end rebuilt from the days after `base`. */
function ruleOnApply(rule: TemplateRecurrenceRule, base: LocalDate): RecurrenceRule {
  const { [UNTIL_OFFSET_KEY]: offset, ...rest } = rule as TemplateRecurrenceRule & Record<string, unknown>;
  const out = { ...rest } as RecurrenceRule;
  if (typeof offset === 'number' && Number.isInteger(offset) && offset >= 0) out.until = addDays(base, offset);
  return out;
}

/** Days from today to the date part of a date, never below 0; null without a date. */
function offsetOf(date: string | null | undefined, today: LocalDate): number | null {
  if (!date) return null;
  const day = date.slice(0, 10);
  if (!isLocalDate(day)) return null;
  return Math.max(0, daysBetween(today, day));
}

/** Captures a root task and its live descendants (children by `order`, then id). */
export function captureTemplate(root: CaptureTask, tasks: readonly CaptureTask[], today: LocalDate): TemplatePayload {
  const children = new Map<string, CaptureTask[]>();
  const seenIds = new Set<string>([root.id]);
  for (const t of tasks) {
    if (!isLive(t) || seenIds.has(t.id) || !t.parentId) continue;
    seenIds.add(t.id);
    const list = children.get(t.parentId);
    if (list) list.push(t);
    else children.set(t.parentId, [t]);
  }
  for (const list of children.values()) {
    list.sort((a, b) => (a.order ?? 0) - (b.order ?? 0) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  }
  const visited = new Set<string>();
  const nodeOf = (task: CaptureTask): TemplateNode => {
    visited.add(task.id);
    const hasDue = Boolean(task.dueDate);
    return {
      title: task.title,
      notes: task.notes ?? null,
      tagNames: (task.tags ?? []).map((tag) => tag.name),
      importance: task.importance,
      urgency: task.urgency,
      effort: task.effort,
      estimateSeconds: task.estimateSeconds ?? null,
      autoComplete: Boolean(task.autoComplete),
      recurrence: templateRuleOf(task.recurrence, task.dueDate && isLocalDate(task.dueDate.slice(0, 10)) ? task.dueDate.slice(0, 10) : today),
      reminderOffsetMin: task.reminderOffsetMin ?? null,
      startOffsetDays: offsetOf(task.startDate, today),
      dueOffsetDays: offsetOf(task.dueDate, today),
      dueTime: hasDue ? (task.dueTime ?? null) : null,
      children: (children.get(task.id) ?? []).filter((c) => !visited.has(c.id)).map(nodeOf),
    };
  };
  return { v: K.templateSchemaVersion, root: nodeOf(root) };
}

export function isCurrentTemplateVersion(payload: { v: unknown }): boolean {
  return payload.v === K.templateSchemaVersion;
}

export type TemplateFeature =
  | { key: 'subtasks'; count: number }
  | { key: 'notes' | 'tags' | 'priority' | 'effort' | 'estimate' | 'reminder' | 'dates' | 'completionPolicy' }
  | { key: 'repeat'; rule: TemplateRecurrenceRule };

export type NotIncludedKey = 'status' | 'timeSpent' | 'comments' | 'attachments' | 'lists' | 'dependencies';

export interface TemplateSummary {
  included: TemplateFeature[];
  notIncluded: NotIncludedKey[];
}

/** The source of a capture, for what a template leaves behind. */
export interface TemplateSource {
  /** The source tasks; with `rootId`, only the root and its live descendants count. */
  tasks: readonly { id: string; parentId?: string | null; status?: string; deletedAt?: string | null }[];
  rootId?: string;
  timeEntries?: readonly { taskId: string; seconds: number; deletedAt?: string | null }[];
  comments?: readonly { taskId: string; deletedAt?: string | null }[];
  attachments?: readonly { taskId: string; deletedAt?: string | null }[];
  memberships?: readonly { taskId: string }[];
  dependencies?: readonly { predecessorId: string; successorId: string; deletedAt?: string | null }[];
}

function countBelow(node: TemplateNode): number {
  let n = 0;
  const stack = [...node.children];
  while (stack.length > 0) {
    const next = stack.pop() as TemplateNode;
    n += 1;
    stack.push(...next.children);
  }
  return n;
}

function sourceIds(source: TemplateSource): Set<string> {
  const live = source.tasks.filter(isLive);
  if (source.rootId === undefined) return new Set(live.map((t) => t.id));
  const ids = new Set<string>([source.rootId]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const t of live) {
      if (!ids.has(t.id) && t.parentId && ids.has(t.parentId)) {
        ids.add(t.id);
        grew = true;
      }
    }
  }
  return ids;
}

/** What a template keeps (from its root, and the count of nodes below it) and what it never carries. */
export function templateSummary(payload: TemplatePayload, source: TemplateSource): TemplateSummary {
  const root = payload.root;
  const included: TemplateFeature[] = [];
  const below = countBelow(root);
  if (below > 0) included.push({ key: 'subtasks', count: below });
  if (root.notes && root.notes.trim() !== '') included.push({ key: 'notes' });
  if (root.tagNames.some((n) => n.trim() !== '')) included.push({ key: 'tags' });
  if (root.importance !== 'none' || root.urgency !== 'none') included.push({ key: 'priority' });
  if (root.effort > 0) included.push({ key: 'effort' });
  if ((root.estimateSeconds ?? 0) > 0) included.push({ key: 'estimate' });
  if (root.recurrence) included.push({ key: 'repeat', rule: root.recurrence });
  if (root.reminderOffsetMin !== null && root.reminderOffsetMin !== undefined) included.push({ key: 'reminder' });
  if (root.startOffsetDays !== null || root.dueOffsetDays !== null) included.push({ key: 'dates' });
  if (!root.autoComplete) included.push({ key: 'completionPolicy' });

  const ids = sourceIds(source);
  const notIncluded: NotIncludedKey[] = [];
  if (source.tasks.some((t) => ids.has(t.id) && isLive(t) && t.status !== undefined && t.status !== 'todo')) {
    notIncluded.push('status');
  }
  const spent = (source.timeEntries ?? []).filter((e) => isLive(e) && ids.has(e.taskId)).reduce((s, e) => s + e.seconds, 0);
  if (spent > 0) notIncluded.push('timeSpent');
  if ((source.comments ?? []).some((c) => isLive(c) && ids.has(c.taskId))) notIncluded.push('comments');
  if ((source.attachments ?? []).some((a) => isLive(a) && ids.has(a.taskId))) notIncluded.push('attachments');
  if ((source.memberships ?? []).some((m) => ids.has(m.taskId))) notIncluded.push('lists');
  if ((source.dependencies ?? []).some((d) => isLive(d) && (ids.has(d.predecessorId) || ids.has(d.successorId)))) {
    notIncluded.push('dependencies');
  }
  return { included, notIncluded };
}

export type PreviewFeatureKey =
  | 'title' | 'notes' | 'subtasks' | 'tags' | 'importance' | 'urgency' | 'effort' | 'estimate' | 'repeat' | 'reminder' | 'dates' | 'completion';

const PREVIEW_ORDER: readonly PreviewFeatureKey[] = [
  'title', 'notes', 'subtasks', 'tags', 'importance', 'urgency', 'effort', 'estimate', 'repeat', 'reminder', 'dates', 'completion',
];

/** The save preview's feature keys in their shown order: "title" always, "priority" as importance and urgency. */
export function previewFeatureKeys(summary: TemplateSummary): PreviewFeatureKey[] {
  const keys = new Set<PreviewFeatureKey>(['title']);
  for (const f of summary.included) {
    if (f.key === 'priority') {
      keys.add('importance');
      keys.add('urgency');
    } else if (f.key === 'completionPolicy') {
      keys.add('completion');
    } else {
      keys.add(f.key);
    }
  }
  return PREVIEW_ORDER.filter((k) => keys.has(k));
}

/** A new task row as "task.insert" carries it. */
export interface TemplateTaskRow {
  id: string;
  listId: string;
  parentId: string | null;
  title: string;
  notes: string | null;
  status: 'todo';
  importance: Level;
  urgency: Level;
  effort: number;
  startDate: LocalDate | null;
  dueDate: LocalDate | null;
  dueTime: LocalTime | null;
  reminderOffsetMin: number | null;
  recurrence: RecurrenceRule | null;
  order: number;
  completedAt: null;
  autoComplete: boolean;
  estimateSeconds: number | null;
  isSample: false;
  extra: null;
  tags: { id: string; name: string; color: string | null }[];
  createdAt: string;
  updatedAt: string;
  deletedAt: null;
}

export type TemplateWrite =
  | TagOp
  | { kind: 'task.insert'; row: TemplateTaskRow }
  | { kind: 'taskTag.set'; taskId: string; tagIds: string[] };

export interface InstantiateOptions<T extends TagRow> {
  /** All known tags, tombstoned ones included. */
  tags: readonly T[];
  /** The instant of the writes (ISO text). */
  now: string;
  ids: IdGenerator;
  listId: string;
  rootTitle?: string | null;
  today: LocalDate;
  /** The local time of now: a due time of "today" not later than it moves to tomorrow. */
  nowTime?: LocalTime | null;
}

export interface Instantiated {
  rootId: string;
  /** Every new task, depth first. */
  taskIds: string[];
  /** Tags created or revived. */
  tagIds: string[];
  writes: TemplateWrite[];
}

/** Turns a payload into task writes dated from today. A payload of another version is a range error. */
export function instantiateTemplate<T extends TagRow>(payload: TemplatePayload, options: InstantiateOptions<T>): Instantiated {
  if (!isCurrentTemplateVersion(payload)) {
    throw new RangeError(`template payload version ${String(payload.v)} is not supported`);
  }
  // 1. Tags, each distinct non-blank name once, against the known tags and those made so far.
  const known: TagRow[] = [...options.tags];
  const tagByName = new Map<string, TagRow>();
  const tagIds: string[] = [];
  const tagWrites: TemplateWrite[] = [];
  const walk = (node: TemplateNode, visit: (n: TemplateNode) => void): void => {
    const stack = [node];
    while (stack.length > 0) {
      const n = stack.pop() as TemplateNode;
      visit(n);
      for (let i = n.children.length - 1; i >= 0; i--) stack.push(n.children[i] as TemplateNode);
    }
  };
  walk(payload.root, (node) => {
    for (const name of node.tagNames) {
      if (name.trim() === '' || tagByName.has(name)) continue;
      const resolved = resolveTagByName(known, name, options.now);
      tagByName.set(name, resolved.tag);
      if (resolved.kind === 'reuse') continue;
      const at = known.findIndex((t) => t.id === resolved.tag.id);
      if (at >= 0) known[at] = resolved.tag;
      else known.push(resolved.tag);
      if (!tagIds.includes(resolved.tag.id)) tagIds.push(resolved.tag.id);
      tagWrites.push(...resolved.ops);
    }
  });

  // 2. Nodes, depth first.
  const taskIds: string[] = [];
  const taskWrites: TemplateWrite[] = [];
  const tomorrow = addDays(options.today, 1);
  const place = (node: TemplateNode, parentId: string | null, order: number, isRoot: boolean): string => {
    const id = options.ids.next('task');
    taskIds.push(id);
    let dueDate: LocalDate | null = null;
    if (node.dueOffsetDays !== null && node.dueOffsetDays !== undefined) {
      const late = node.dueOffsetDays === 0 && node.dueTime && options.nowTime && node.dueTime <= options.nowTime;
      dueDate = late ? tomorrow : addDays(options.today, node.dueOffsetDays);
    }
    const dueTime = dueDate !== null ? (node.dueTime ?? null) : null;
    const reminderOffsetMin = dueTime !== null ? (node.reminderOffsetMin ?? null) : null;
    const rule = node.recurrence ? ruleOnApply(node.recurrence, dueDate ?? options.today) : null;
    if (rule && dueDate !== null) rule.anchor = dueDate;
    const startDate =
      node.startOffsetDays !== null && node.startOffsetDays !== undefined ? addDays(options.today, node.startOffsetDays) : null;
    const title = isRoot && options.rootTitle && options.rootTitle.trim() !== '' ? options.rootTitle : node.title;
    const distinctTags: TagRow[] = [];
    for (const name of node.tagNames) {
      const tag = tagByName.get(name);
      if (tag && !distinctTags.some((t) => t.id === tag.id)) distinctTags.push(tag);
    }
    const row: TemplateTaskRow = {
      id,
      listId: options.listId,
      parentId,
      title,
      notes: node.notes ?? null,
      status: 'todo',
      importance: node.importance,
      urgency: node.urgency,
      effort: node.effort,
      startDate,
      dueDate,
      dueTime,
      reminderOffsetMin,
      recurrence: rule,
      order,
      completedAt: null,
      autoComplete: node.autoComplete,
      estimateSeconds: node.estimateSeconds ?? null,
      isSample: false,
      extra: null,
      tags: distinctTags.map((t) => ({ id: t.id, name: t.name, color: t.color })),
      createdAt: options.now,
      updatedAt: options.now,
      deletedAt: null,
    };
    taskWrites.push({ kind: 'task.insert', row });
    if (distinctTags.length > 0) taskWrites.push({ kind: 'taskTag.set', taskId: id, tagIds: distinctTags.map((t) => t.id) });
    node.children.forEach((child, i) => place(child, id, i, false));
    return id;
  };
  const rootId = place(payload.root, null, 0, true);
  return { rootId, taskIds, tagIds, writes: [...tagWrites, ...taskWrites] };
}

/**
 * The root's children become the trimmed non-blank titles in order: a title equal
 * to an existing child takes that child with its subtree (each child used once),
 * any other title becomes an empty node.
 */
export function editTemplateSubtasks(payload: TemplatePayload, titles: readonly string[]): TemplatePayload {
  const unused = [...payload.root.children];
  const children: TemplateNode[] = [];
  for (const raw of titles) {
    const title = raw.trim();
    if (title === '') continue;
    const at = unused.findIndex((c) => c.title === title);
    if (at >= 0) children.push(unused.splice(at, 1)[0] as TemplateNode);
    else children.push(emptyTemplateNode(title));
  }
  return { ...payload, root: { ...payload.root, children } };
}
