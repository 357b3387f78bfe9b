// What the line under a task's title says, item by item, from the task's facts.
import { K } from '../../core/k';
import type { Formatters } from '../../i18n/format';
import { timeOfDay } from './time-of-day';
import { dateRangeText } from './date-range';

export type MetaDueState = 'overdue' | 'today' | 'done' | 'none';

export type MetaFacts = {
  readonly due?: { readonly date: string; readonly time: string | null };
  readonly start?: string;
  readonly dueState: MetaDueState;
  readonly repeat?: { readonly short: string; readonly full: string };
  readonly missed?: number;
  readonly lists: readonly { readonly name: string; readonly slot: string }[];
  readonly isSubtask: boolean;
  readonly progress?: { readonly done: number; readonly total: number };
  readonly tags: readonly string[];
  readonly effort: number;
  readonly comments: number;
  readonly parentTitle?: string;
  readonly parentContext?: 'smart' | 'other';
  readonly doneOn?: string;
};

/** The part of a task row the line reads; the views' task card has this shape. */
export type MetaSource = {
  readonly due: { readonly date: string; readonly time: string | null } | null;
  readonly start: string | null;
  readonly dueState: string | null;
  readonly repeat: { readonly short: string; readonly full: string } | null;
  readonly missed: number;
  readonly lists: readonly { readonly name: string; readonly slot: string }[];
  readonly isTopLevel: boolean;
  readonly progress: { readonly done: number; readonly total: number } | null;
  readonly tags: readonly { readonly name: string }[];
  readonly effort: number;
  readonly comments: number;
};

export type MetaParent = { readonly title: string; readonly context: 'smart' | 'other' };

const dueStates: readonly string[] = ['overdue', 'today', 'done'];

export function metaFactsOf(row: MetaSource, extra: { readonly parent?: MetaParent; readonly doneOn?: string } = {}): MetaFacts {
  return {
    ...(row.due ? { due: row.due } : {}),
    ...(row.start ? { start: row.start } : {}),
    dueState: row.dueState !== null && dueStates.includes(row.dueState) ? (row.dueState as MetaDueState) : 'none',
    ...(row.repeat ? { repeat: row.repeat } : {}),
    ...(row.missed > 0 ? { missed: row.missed } : {}),
    lists: row.lists.map((l) => ({ name: l.name, slot: l.slot })),
    isSubtask: !row.isTopLevel,
    ...(row.progress ? { progress: row.progress } : {}),
    tags: row.tags.map((t) => t.name),
    effort: row.effort,
    comments: row.comments,
    ...(extra.parent ? { parentTitle: extra.parent.title, parentContext: extra.parent.context } : {}),
    ...(extra.doneOn ? { doneOn: extra.doneOn } : {}),
  };
}

type Tt = (key: string, params?: Readonly<Record<string, string | number>>) => string;
export type MetaText = { readonly tt: Tt; readonly fmt: Pick<Formatters, 'rel' | 'date' | 'time' | 'num'> };

export type MetaItem =
  | { readonly kind: 'text'; readonly text: string; readonly icon?: string; readonly tone?: 'overdue' | 'today' | 'recurring'; readonly tip?: string; readonly label?: string; readonly shrink?: boolean }
  | { readonly kind: 'list'; readonly name: string; readonly slot: string }
  | { readonly kind: 'tag'; readonly name: string };

export type MetaOptions = { readonly showLists?: boolean; readonly compact?: boolean; readonly span?: boolean };

const MAX_TAGS = 2;
// User text inside a sentence keeps its own direction.
const isolate = (text: string) => `\u2068${text}\u2069`;

// Inside "Overdue since …" a relative day word reads badly ("since Today
// 12:12 PM"): earlier today names only the time, another day its date.
function overdueSince(date: string, day: string, time: string | null, x: MetaText): string {
  if (time && day === x.tt('date.today')) return time;
  const short = x.fmt.date(date, 'short');
  return time ? `${short} ${time}` : short;
}

function dueItem(f: MetaFacts, o: MetaOptions, x: MetaText): MetaItem | null {
  if (f.doneOn) return { kind: 'text', text: x.tt('up.doneOn', { day: x.fmt.rel(f.doneOn) }) };
  const overdue = f.dueState === 'overdue';
  if (o.span && f.start && f.due) {
    const text = dateRangeText(x.tt, x.fmt, f.start, f.due.date);
    return { kind: 'text', icon: 'field.start', text, ...(overdue ? { tone: 'overdue' as const } : {}) };
  }
  if (!f.due) return null;
  const time = f.due.time ? timeOfDay(x.fmt, f.due.time, f.due.date) : null;
  const day = x.fmt.rel(f.due.date);
  if (overdue) return { kind: 'text', icon: 'field.overdue', tone: 'overdue', text: x.tt('due.overdueOn', { date: overdueSince(f.due.date, day, time, x) }) };
  return { kind: 'text', icon: 'field.due', text: time ? `${day} ${time}` : day, ...(f.dueState === 'today' ? { tone: 'today' as const } : {}) };
}

function listItems(f: MetaFacts, o: MetaOptions, x: MetaText): MetaItem[] {
  if (o.showLists) return f.lists.slice(0, o.compact ? 1 : 2).map((l) => ({ kind: 'list', name: l.name, slot: l.slot }));
  if (f.isSubtask || f.lists.length < 2) return [];
  return [{ kind: 'text', icon: 'obj.list', text: x.tt('task.alsoIn', { n: f.lists.length - 1 }), tip: x.tt('task.inLists', { n: f.lists.length }) }];
}

function detailItems(f: MetaFacts, x: MetaText): MetaItem[] {
  const out: MetaItem[] = f.tags.slice(0, MAX_TAGS).map((name) => ({ kind: 'tag', name }));
  const rest = f.tags.slice(MAX_TAGS);
  if (rest.length > 0) {
    const names = rest.join(', ');
    out.push({ kind: 'text', text: `+${x.fmt.num(rest.length)}`, tip: names, label: names });
  }
  if (f.effort !== 0 && f.effort !== K.effortDefault) out.push({ kind: 'text', text: x.tt('pts', { n: f.effort }) });
  if (f.comments > 0) out.push({ kind: 'text', icon: 'obj.comment', text: x.fmt.num(f.comments), label: x.tt('task.commentsN', { n: f.comments }) });
  return out;
}

/** The items of the line, in order. */
export function metaItemsOf(f: MetaFacts, o: MetaOptions, x: MetaText): MetaItem[] {
  const out: MetaItem[] = [];
  const due = dueItem(f, o, x);
  if (due) out.push(due);
  if (f.parentTitle) {
    const key = f.parentContext === 'smart' ? 'smart.subtaskOf' : 'up.subtaskOf';
    out.push({ kind: 'text', text: x.tt(key, { parent: isolate(f.parentTitle) }), shrink: true });
  }
  if (f.repeat) out.push({ kind: 'text', icon: 'field.repeat', tone: 'recurring', text: f.repeat.short, tip: f.repeat.full });
  if (f.missed !== undefined && f.missed > 0) out.push({ kind: 'text', icon: 'field.missed', tone: 'overdue', text: x.tt('task.missed', { n: f.missed }) });
  out.push(...listItems(f, o, x));
  if (f.progress) out.push({ kind: 'text', icon: 'obj.subtasks', text: `${x.fmt.num(f.progress.done)}/${x.fmt.num(f.progress.total)}` });
  if (!o.compact) out.push(...detailItems(f, x));
  return out;
}
