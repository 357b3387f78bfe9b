// The activity feed: records kept, scoped, filtered by chip, grouped by local
// day and folded into runs, each as an item the feed draws. Records with an
// unreadable time, a payload that is not an object or a kind without a sentence never show.
import { daysBetween, type LocalDate } from '../../core/calendar/local-date';
import { localDateOf, tryEpochMs, type InstantInput, type ZoneFn } from '../../core/calendar/zone';
import { K } from '../../core/k';
import type { ActivityEvent } from '../../core/records/records';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { activitySentence, type SentenceForm } from './activity-sentence';
import { colourSlot, type ColourSlot } from './colour-slot';
import { changeItemOf } from './task-activity';

export const ACTIVITY_CHIPS = ['status', 'time', 'edits', 'lists', 'lifecycle', 'comments'] as const;
export type ActivityChip = (typeof ACTIVITY_CHIPS)[number];

export const activityFilters: Readonly<Record<ActivityChip, readonly string[]>> = {
  status: ['statusChanged', 'done', 'recurrenceRolled'],
  time: ['timerStarted', 'timerStopped', 'timerPaused', 'timerResumed', 'idleTimeKept', 'idleTimeDiscarded', 'timeAdjusted'],
  edits: ['edited', 'tagAdded', 'tagRemoved', 'dependencyLinked', 'dependencyUnlinked'],
  lists: ['moved', 'listMembershipChanged', 'projectMembershipChanged'],
  lifecycle: ['taskCreated', 'taskDeleted'],
  comments: ['commentAdded', 'commentEdited', 'commentDeleted'],
};

/** Chips from a stored or routed value ("all", a comma list or an array); unknown names are dropped. */
export function chipsOf(value: unknown): ActivityChip[] {
  const names = Array.isArray(value) ? value : typeof value === 'string' ? value.split(',') : [];
  const asked = new Set(names.filter((n): n is string => typeof n === 'string').map((n) => n.trim()));
  return ACTIVITY_CHIPS.filter((c) => asked.has(c));
}

export const chipsText = (chips: readonly ActivityChip[]): string => (chips.length === 0 ? 'all' : ACTIVITY_CHIPS.filter((c) => chips.includes(c)).join(','));

export type FeedTask = { readonly id: string; readonly title: string; readonly state: 'ok' | 'deleted' | 'locked' };

export type FeedItem = {
  readonly id: string;
  readonly type: string;
  readonly key: string;
  readonly form: SentenceForm;
  readonly icon: string;
  readonly who: { readonly id: string | null; readonly name: string | null; readonly gender: string | null };
  readonly task: FeedTask | null;
  readonly from: unknown;
  readonly to: unknown;
  readonly at: string;
  readonly text: string | null;
  readonly list: { readonly name: string; readonly slot: ColourSlot } | null;
  readonly locked: boolean;
  readonly unread: false;
};

export type FeedEntry =
  | { readonly kind: 'item'; readonly item: FeedItem }
  | { readonly kind: 'fold'; readonly id: string; readonly task: FeedTask; readonly count: number; readonly items: readonly FeedItem[] };

export type FeedGroup = { readonly key: number; readonly date: LocalDate; readonly entries: readonly FeedEntry[] };
export type FeedModel = { readonly any: boolean; readonly inScope: boolean; readonly count: number; readonly groups: readonly FeedGroup[] };

export type FeedInput = {
  readonly records: readonly ActivityEvent[];
  readonly chips: readonly ActivityChip[];
  readonly scope: string | null;
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
  readonly viewerId: string | null;
  readonly model: WorkspaceModel;
  readonly comments?: ReadonlyMap<string, string>;
};

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const strings = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);

type Kept = { readonly event: ActivityEvent; readonly ms: number; readonly at: number };

function readable(records: readonly ActivityEvent[], viewerId: string | null): Kept[] {
  const out: Kept[] = [];
  records.forEach((event, at) => {
    const ms = tryEpochMs(event.at);
    if (ms === null || !isObject(event.payload) || event.payload.seed === true || event.taskId === null) return;
    if (activitySentence(event, viewerId) === null) return;
    out.push({ event, ms, at });
  });
  return out;
}

function projectsOfList(model: WorkspaceModel, listId: string): readonly string[] {
  return model.lists.find((l) => l.list.id === listId)?.projectIds ?? [];
}

/** Whether a record belongs to the project: by the lists it names, else by the task's root lists. */
function inProject(model: WorkspaceModel, event: ActivityEvent, project: string): boolean {
  const p = event.payload as Record<string, unknown>;
  if (event.kind === 'projectMembershipChanged' || event.entityType === 'list') {
    if ([...strings(p.added), ...strings(p.removed)].includes(project)) return true;
    if (projectsOfList(model, event.entityId).includes(project)) return true;
  }
  const row = model.access.rows.get(event.taskId ?? '');
  const lists = row === undefined ? strings(p.lists) : (model.rootListIds.get(row.rootId) ?? row.listIds);
  return lists.some((id) => projectsOfList(model, id).includes(project));
}

function taskOf(model: WorkspaceModel, event: ActivityEvent): FeedTask {
  const id = event.taskId ?? '';
  const row = model.access.rows.get(id);
  const payloadTitle = (event.payload as Record<string, unknown>).taskTitle;
  if (row === undefined || row.visibility === 'deleted') return { id, title: typeof payloadTitle === 'string' ? payloadTitle : '', state: 'deleted' };
  if (row.visibility !== 'visible') return { id, title: '', state: 'locked' };
  return { id, title: row.task.title, state: 'ok' };
}

/** Names of the lists the session shows; none for a locked task, so its moves read as plain updates. */
function listNamer(model: WorkspaceModel) {
  const names = new Map(model.lists.filter((l) => !l.hidden).map((l) => [l.list.id, l.list.title]));
  return (locked: boolean) => (id: string) => (locked ? null : (names.get(id) ?? null));
}

function firstList(model: WorkspaceModel, taskId: string): FeedItem['list'] {
  const row = model.tasks.find((r) => r.task.id === taskId);
  const id = row?.listIds[0];
  const entry = id === undefined ? undefined : model.lists.find((l) => l.list.id === id && !l.hidden);
  return entry === undefined ? null : { name: entry.list.title, slot: colourSlot(entry.list.color) };
}

/** A hidden task's record loses every title and text it carried. */
function itemOf(input: FeedInput, event: ActivityEvent, names: ReturnType<typeof listNamer>): FeedItem | null {
  const task = taskOf(input.model, event);
  const locked = task.state === 'locked';
  const change = changeItemOf(event, input.viewerId, names(locked));
  const sentence = activitySentence(event, input.viewerId);
  if (change === null || sentence === null) return null;
  const e = change.event;
  const hideValue = (v: unknown) => (locked && typeof v === 'string' && e.type !== 'status' && e.type !== 'priority' ? null : v);
  const text = locked || event.kind !== 'commentAdded' ? null : (typeof event.payload.text === 'string' ? event.payload.text : (input.comments?.get(event.entityId) ?? null));
  return {
    id: event.id, type: e.type, key: `act.s.${e.type}`, form: sentence.form, icon: sentence.icon, who: e.who, task,
    from: hideValue(e.from), to: hideValue(e.to), at: event.at, text,
    list: locked ? null : firstList(input.model, task.id), locked, unread: false,
  };
}

/** Runs of at least three items of one visible task by one actor fold into one entry. */
export function foldRuns(items: readonly FeedItem[], min: number = K.activityCollapseMin): FeedEntry[] {
  const out: FeedEntry[] = [];
  let i = 0;
  while (i < items.length) {
    const first = items[i];
    let j = i + 1;
    const foldable = first.task !== null && first.task.state === 'ok';
    while (foldable && j < items.length && items[j].task?.id === first.task?.id && items[j].who.id === first.who.id) j += 1;
    if (foldable && j - i >= min && first.task !== null) {
      out.push({ kind: 'fold', id: `fold:${first.id}`, task: first.task, count: j - i, items: items.slice(i, j) });
    } else {
      for (let k = i; k < j; k += 1) out.push({ kind: 'item', item: items[k] });
    }
    i = j;
  }
  return out;
}

export function activityFeed(input: FeedInput): FeedModel {
  const kept = readable(input.records, input.viewerId);
  const scoped = input.scope === null ? kept : kept.filter((k) => inProject(input.model, k.event, input.scope as string));
  // Newest first; of two equal times the one read first (the later record) stays first.
  const sorted = [...scoped].sort((a, b) => b.ms - a.ms || a.at - b.at);
  const kinds = new Set(input.chips.flatMap((c) => activityFilters[c]));
  const chosen = kinds.size === 0 ? sorted : sorted.filter((k) => kinds.has(k.event.kind));
  const names = listNamer(input.model);
  const today = localDateOf(input.now, input.zone);
  const days = new Map<LocalDate, FeedItem[]>();
  let count = 0;
  for (const { event, ms } of chosen) {
    const item = itemOf(input, event, names);
    if (item === null) continue;
    count += 1;
    const date = localDateOf(ms, input.zone);
    const list = days.get(date);
    if (list === undefined) days.set(date, [item]);
    else list.push(item);
  }
  const groups = [...days].map(([date, items]) => ({ key: daysBetween(today, date), date, entries: foldRuns(items) }));
  return { any: kept.length > 0, inScope: scoped.length > 0, count, groups };
}
