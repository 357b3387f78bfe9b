// Turns the demo dataset into writes: its dates shifted so that the dataset's
// today becomes the real today in the user's zone, every record marked sample.
import { K } from '../core/k';
import type { IdGenerator } from '../core/ids';
import { addDays, daysBetween, weekdayOf, type LocalDate } from '../core/calendar/local-date';
import { instantAt, localDateOf, zoneOffsetMinutes, type ZoneFn } from '../core/calendar/zone';
import type { WriteOp } from '../store/write/ops';
import type { DemoTask, DemoText } from './demo-dataset';
import { validateDemoDataset, type DemoDataset } from './demo-validate';

export type DemoOptions = {
  readonly profile: 'sample';
  readonly lang: 'en' | 'ar';
  /** The real now. */
  readonly today: string;
  readonly zone?: ZoneFn;
  readonly deviceId: string;
  readonly ids: IdGenerator;
};

const LEVELS = ['none', 'low', 'medium', 'high'] as const;
const STATUS = { todo: 'todo', wip: 'in_progress', done: 'done' } as const;
const FREQ = { day: 'daily', week: 'weekly', month: 'monthly', year: 'yearly' } as const;
const OFFSETS: readonly number[] = [0, 5, 15, 30, 60, 1440];

export const sampleId = (kind: string, key: string) => `${kind}_smp_${key}`;

/** Shifts the dataset's wall times to the real today in the zone. */
function dateShifter(datasetToday: string, nowIso: string, zone: ZoneFn) {
  const d0 = datasetToday.slice(0, 10);
  const t = localDateOf(nowIso, zone);
  const date = (wall: string): LocalDate => addDays(t, daysBetween(d0, wall.slice(0, 10)));
  return { date, instant: (wall: string) => instantAt(date(wall), wall.slice(11, 16), zone) };
}

/** The first date from `date`, 0 to 6 days on, whose weekday is one of `days`. */
function nextWeekday(date: LocalDate, days: readonly number[]): LocalDate {
  for (let i = 0; i < 7; i += 1) if (days.includes(weekdayOf(addDays(date, i)))) return addDays(date, i);
  return date;
}

function rootOf(tasks: ReadonlyMap<string, DemoTask>, task: DemoTask): DemoTask {
  let at = task;
  const seen = new Set<string>();
  while (at.parent && !seen.has(at.id)) {
    seen.add(at.id);
    at = tasks.get(at.parent) ?? at;
  }
  return at;
}

function reminderOf(task: DemoTask): number | null {
  if (!task.dueTime) return null;
  if (task.id === 't-budget') return 30;
  return OFFSETS.includes(K.reminderDefaultOffsetMin) ? K.reminderDefaultOffsetMin : null;
}

function recurrenceOf(task: DemoTask, due: LocalDate | null) {
  if (!task.repeat) return null;
  const { every, unit, days } = task.repeat;
  return { freq: FREQ[unit], interval: every, ...(days ? { byWeekday: [...days] } : {}), ...(due ? { anchor: due } : {}) };
}

function smartRules(rules: Readonly<Record<string, unknown>>) {
  const pick = (key: string, keep: readonly unknown[]) => ((rules[key] as unknown[] | undefined) ?? []).map((v) => (v === 'week' ? 'next7' : v)).filter((v) => keep.includes(v));
  const level = (key: string) => ((rules[key] as unknown[] | undefined) ?? []).flatMap((n) => (n === 1 || n === 2 || n === 3 ? [LEVELS[n]] : []));
  const status = ((rules.status as string[] | undefined) ?? []).flatMap((s) => (s in STATUS ? [STATUS[s as keyof typeof STATUS]] : []));
  return {
    v: 1, due: pick('due', ['overdue', 'today', 'next7', 'has', 'none']), prio: pick('prio', ['do', 'schedule', 'delegate', 'drop', 'none']),
    imp: level('imp'), urg: level('urg'), status, tags: ((rules.tags as string[] | undefined) ?? []).map((k) => sampleId('tg', k)), words: typeof rules.words === 'string' ? rules.words : '',
  };
}

const templateNode = (title: string, children: unknown[] = []) => ({
  title, notes: null, tagNames: [], importance: 'none', urgency: 'none', effort: K.effortDefault, estimateSeconds: null,
  autoComplete: true, recurrence: null, reminderOffsetMin: null, startOffsetDays: null, dueOffsetDays: null, dueTime: null, children,
});

export function buildDemoWorkspace(value: unknown, options: DemoOptions): { ops: WriteOp[] } {
  const data: DemoDataset = validateDemoDataset(value);
  const text = (t: DemoText) => (options.lang === 'ar' && t.ar !== '' ? t.ar : t.en);
  const shift = dateShifter(data.today, options.today, options.zone ?? zoneOffsetMinutes);
  const ops: WriteOp[] = [];
  data.projects.forEach((p, order) => ops.push({ kind: 'project.insert', row: { id: sampleId('project', p.id), name: text(p.name), color: p.slot, order, isSample: true } }));
  data.lists.forEach((l, order) => {
    ops.push({ kind: 'list.insert', row: { id: sampleId('list', l.id), title: text(l.name), color: l.slot, order, isDefault: false, isSample: true } });
    for (const p of l.projects) ops.push({ kind: 'listProject.add', listId: sampleId('list', l.id), projectId: sampleId('project', p) });
  });
  for (const [key, name] of Object.entries(data.tags)) {
    ops.push({ kind: 'tag.insert', row: { id: sampleId('tg', key), name: text(name), color: null, isSample: true, extra: null, updatedAt: null, deletedAt: null } });
  }
  ops.push(...taskWrites(data, text, shift), ...dependencyWrites(data));
  ops.push(...timeEntryWrites(data, shift, options));
  data.smartLists.forEach((s, sortOrder) => ops.push({ kind: 'smartList.insert', row: { id: sampleId('sl', s.id), name: text(s.name), rules: smartRules(s.rules), sortOrder, isSample: true } }));
  data.templates.forEach((t, sortOrder) => {
    const payload = { v: 1, root: templateNode(text(t.name), t.steps.map((s) => templateNode(text(s)))) };
    ops.push({ kind: 'template.insert', row: { id: sampleId('tpl', t.id), name: text(t.name), payload, sortOrder, isSample: true } });
  });
  for (const [key, comments] of Object.entries(data.comments)) {
    for (const c of comments.filter((c) => c.who === 'me')) {
      const at = shift.instant(c.at);
      ops.push({ kind: 'comment.insert', row: { id: options.ids.next('cmt'), taskId: sampleId('task', key), body: text(c.text), authorId: null, authorName: null, createdAt: at, updatedAt: at } });
    }
  }
  return { ops };
}

type Shift = ReturnType<typeof dateShifter>;

function taskWrites(data: DemoDataset, text: (t: DemoText) => string, shift: Shift): WriteOp[] {
  const byKey = new Map(data.tasks.map((t) => [t.id, t]));
  const orderIn = new Map<string, number>();
  const positionIn = new Map<string, number>();
  const next = (counter: Map<string, number>, key: string) => {
    const n = counter.get(key) ?? 0;
    counter.set(key, n + 1);
    return n;
  };
  const ops: WriteOp[] = [];
  for (const t of data.tasks) {
    const lists = rootOf(byKey, t).lists.map((l) => sampleId('list', l));
    const home = lists[0] as string;
    const plain = t.due ? shift.date(t.due) : null;
    const due = plain && t.repeat?.unit === 'week' && t.repeat.days ? nextWeekday(plain, t.repeat.days) : plain;
    const created = shift.instant(t.created);
    const id = sampleId('task', t.id);
    const row = {
      id, listId: home, title: text(t.title), notes: t.desc ? text(t.desc) : null, parentId: t.parent ? sampleId('task', t.parent) : null,
      status: STATUS[t.status], importance: LEVELS[t.imp] ?? 'none', urgency: LEVELS[t.urg] ?? 'none', effort: t.effort,
      startDate: t.start ? shift.date(t.start) : null, dueDate: due, dueTime: t.dueTime && t.due ? t.due.slice(11, 16) : null,
      reminderOffsetMin: reminderOf(t), recurrence: recurrenceOf(t, due), order: next(orderIn, t.parent ?? home),
      completedAt: t.status === 'done' ? (t.done ? shift.instant(t.done) : created) : null,
      estimateSeconds: t.estimate > 0 ? t.estimate * 60 : null, isSample: true, createdAt: created, updatedAt: created,
    };
    if (t.parent) ops.push({ kind: 'task.insert', row });
    else {
      const positions = lists.map((l) => next(positionIn, l));
      ops.push({ kind: 'task.insert', row, listOrder: positions[0] ?? 0 });
      if (lists.length > 1) ops.push({ kind: 'task.setLists', taskId: id, listIds: lists });
    }
    for (const tag of t.tags) ops.push({ kind: 'taskTag.add', taskId: id, tagId: sampleId('tg', tag) });
  }
  return ops;
}

function dependencyWrites(data: DemoDataset): WriteOp[] {
  return data.tasks.flatMap((t) => (t.depends ?? []).map((p): WriteOp => ({
    kind: 'dependency.link', row: { id: `dep_smp_${p}_${t.id}`, predecessorId: sampleId('task', p), successorId: sampleId('task', t.id) },
  })));
}

function timeEntryWrites(data: DemoDataset, shift: Shift, options: DemoOptions): WriteOp[] {
  return data.tasks.filter((t) => t.tracked > 0).map((t): WriteOp => {
    const starts = data.activity.filter((a) => a.type === 'timerStart' && a.task === t.id).map((a) => shift.instant(a.at)).sort();
    const end = t.timer ? (starts.at(-1) ?? options.today) : instantAt(addDays(shift.date(t.created), 1), t.created.slice(11, 16), options.zone ?? zoneOffsetMinutes);
    const seconds = t.tracked * 60;
    const startedAt = new Date(Date.parse(end) - seconds * 1000).toISOString();
    const taskId = sampleId('task', t.id);
    return { kind: 'timeEntry.insert', row: { id: `te_demo_${taskId}`, taskId, kind: 'import', seconds, startedAt, endedAt: end, deviceId: options.deviceId, authorId: null, createdAt: end } };
  });
}
