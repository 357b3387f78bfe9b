// The timeline model: the rows of the label column (groups, lists, locked
// places and tasks), the item each task draws as, and the arrows between them.
import { localDateOf } from '../../core/calendar/zone';
import type { LocalDate } from '../../core/calendar/local-date';
import type { Dependency, Task } from '../../core/records/records';
import { liveChildrenOf } from '../../core/tasks/tree';
import type { ListEntry, TaskRow } from '../../commands/read-model/workspace-model';
import { colourSlot, type ColourSlot } from './colour-slot';
import { taskCardOf, type CardContext, type TaskCard } from './task-card';
import { visibleTasks, rowsById } from './view-index';
import { timelineScale, timelineWindow, type TimelineScale, type TimelineWindow, type WeekFacts, type Zoom } from './timeline-window';

export type TimelineGroup = 'project' | 'list' | 'none';
export type TimelineItem = { readonly kind: 'bar' | 'marker'; readonly start: LocalDate; readonly end: LocalDate; readonly time: string | null };
export type TaskRef = { readonly id: string; readonly title: string };

export type TimelineRow =
  | { readonly kind: 'project'; readonly id: string; readonly name: string; readonly slot: ColourSlot; readonly collapsed: boolean }
  | {
    readonly kind: 'list'; readonly id: string; readonly name: string; readonly slot: ColourSlot; readonly count: number;
    readonly collapsed: boolean; readonly level: number; readonly span: { readonly start: LocalDate; readonly end: LocalDate } | null;
  }
  | { readonly kind: 'locked'; readonly id: string; readonly name: string; readonly slot: ColourSlot; readonly list: boolean; readonly level: number }
  | {
    readonly kind: 'task'; readonly id: string; readonly task: TaskCard; readonly slot: ColourSlot; readonly level: number;
    readonly flat: boolean; readonly subtask: boolean; readonly item: TimelineItem;
    readonly dependsOn: readonly TaskRef[]; readonly startsBefore: TaskRef | null;
  };
export type TaskLine = Extract<TimelineRow, { kind: 'task' }>;

export type TimelineEdge = { readonly id: string; readonly from: string; readonly to: string; readonly implicit: boolean; readonly conflict: boolean };

export type TimelineModel = {
  readonly window: TimelineWindow;
  readonly scale: TimelineScale;
  readonly rows: readonly TimelineRow[];
  readonly edges: readonly TimelineEdge[];
  readonly conflicts: readonly TimelineEdge[];
  readonly undated: number;
  readonly order: readonly string[];
  readonly drawn: number;
  readonly lockedScope: boolean;
};

export type TimelineInput = Omit<CardContext, 'noMissed'> & {
  readonly scope: string | null;
  readonly week: WeekFacts;
  readonly zoom: Zoom;
  readonly from: LocalDate | null;
  readonly fill: number;
  readonly group: TimelineGroup;
  readonly collapsed: Readonly<Record<string, boolean>>;
  readonly showDone: boolean;
  readonly showSubtasks: boolean;
  readonly dependencies: readonly Dependency[];
};

const day = (v: string | null | undefined): LocalDate | null => (typeof v === 'string' && v.length >= 10 ? v.slice(0, 10) : null);

/** A start draws a bar (to the due date, else one day); a due date alone draws a marker. */
export function itemOf(task: Pick<Task, 'startDate' | 'dueDate' | 'dueTime'>): TimelineItem | null {
  const start = day(task.startDate);
  const due = day(task.dueDate);
  if (start !== null) return { kind: 'bar', start, end: due ?? start, time: null };
  if (due !== null) return { kind: 'marker', start: due, end: due, time: task.dueTime ?? null };
  return null;
}

type Build = {
  readonly input: TimelineInput;
  readonly rows: TimelineRow[];
  readonly byId: ReadonlyMap<string, TaskRow>;
  readonly tasks: readonly Task[];
  readonly preds: ReadonlyMap<string, readonly TaskRef[]>;
  readonly homeOf: (row: TaskRow) => string;
};

const isDrawn = (b: Build, task: Task): boolean => itemOf(task) !== null && (task.status !== 'done' || b.input.showDone);

function taskLine(b: Build, row: TaskRow, slot: ColourSlot, level: number, flat: boolean): TaskLine {
  const { task } = row;
  const item = itemOf(task) as TimelineItem;
  const dependsOn = b.preds.get(task.id) ?? [];
  const startsBefore = dependsOn.find((p) => conflicts(b.byId.get(p.id)?.task, task)) ?? null;
  return {
    kind: 'task', id: task.id, task: taskCardOf(row, { ...b.input, noMissed: true }), slot, level, flat,
    subtask: task.parentId !== null, item, dependsOn, startsBefore,
  };
}

/** Subtasks depth first; a parent chain that loops is walked once. */
function subtaskLines(b: Build, parentId: string, slot: ColourSlot, level: number, flat: boolean, seen: Set<string>): TaskLine[] {
  const out: TaskLine[] = [];
  for (const child of liveChildrenOf(b.tasks, parentId)) {
    if (seen.has(child.id)) continue;
    seen.add(child.id);
    const row = b.byId.get(child.id);
    if (row !== undefined && isDrawn(b, child)) out.push(taskLine(b, row, slot, level, flat));
    out.push(...subtaskLines(b, child.id, slot, level + 1, flat, seen));
  }
  return out;
}

function withSubtasks(b: Build, row: TaskRow, slot: ColourSlot, level: number, flat: boolean): TaskLine[] {
  const own = isDrawn(b, row.task) ? [taskLine(b, row, slot, level, flat)] : [];
  return b.input.showSubtasks ? [...own, ...subtaskLines(b, row.task.id, slot, level + 1, flat, new Set([row.task.id]))] : own;
}

const topLevelOf = (b: Build, listId: string) => b.input.model.tasks.filter((r) => r.task.parentId === null && b.homeOf(r) === listId);

function spanOf(lines: readonly TaskLine[]): { start: LocalDate; end: LocalDate } | null {
  if (lines.length === 0) return null;
  let start = lines[0].item.start;
  let end = lines[0].item.end;
  for (const { item } of lines) {
    if (item.start < start) start = item.start;
    if (item.end > end) end = item.end;
  }
  return { start, end };
}

/** A list's rows at a group level: a locked row, nothing, or a list row and its tasks. */
function listRows(b: Build, entry: ListEntry, level: number): TimelineRow[] {
  const slot = colourSlot(entry.list.color);
  const { id, title: name } = entry.list;
  if (entry.hidden) return [{ kind: 'locked', id, name, slot, list: true, level: level + 1 }];
  const tops = topLevelOf(b, id);
  const lines = tops.flatMap((r) => withSubtasks(b, r, slot, level + 2, false));
  if (lines.length === 0) return [];
  const drawnTops = lines.filter((l) => !l.subtask);
  const collapsed = b.input.collapsed[id] === true;
  const head: TimelineRow = { kind: 'list', id, name, slot, count: drawnTops.length, collapsed, level: level + 1, span: collapsed ? spanOf(drawnTops) : null };
  return collapsed ? [head] : [head, ...lines];
}

function projectGroups(b: Build): TimelineRow[] {
  const { model, scope, collapsed } = b.input;
  const out: TimelineRow[] = [];
  const listed = model.lists.filter((l) => !l.unlisted);
  const group = (id: string, name: string, slot: ColourSlot, lists: readonly ListEntry[], locked: boolean) => {
    if (scope !== null && scope !== id) return;
    const inner: TimelineRow[] = locked
      ? [{ kind: 'locked', id, name, slot, list: false, level: 1 }]
      : lists.flatMap((l) => listRows(b, l, 0));
    if (inner.length === 0) return;
    const shut = collapsed[id] === true;
    out.push({ kind: 'project', id, name, slot, collapsed: shut });
    if (!shut) out.push(...inner);
  };
  for (const p of model.projects) {
    group(p.project.id, p.project.name, colourSlot(p.project.color), listed.filter((l) => l.projectIds[0] === p.project.id), p.hidden);
  }
  group('_none', '', 'gray', listed.filter((l) => l.projectIds.length === 0), false);
  return out;
}

function scopeLists(b: Build): ListEntry[] {
  const { model, scope } = b.input;
  return model.lists.filter((l) => !l.unlisted && (scope === null || l.projectIds.includes(scope)));
}

const timeKey = (line: TaskLine) => (line.item.kind === 'marker' && line.item.time !== null ? line.item.time : '09:00');

function flatRows(b: Build): TimelineRow[] {
  const slots = new Map(scopeLists(b).filter((l) => !l.hidden).map((l) => [l.list.id, colourSlot(l.list.color)]));
  const tops = b.input.model.tasks.filter((r) => r.task.parentId === null && slots.has(b.homeOf(r)) && isDrawn(b, r.task));
  const lines = tops.map((r, at) => ({ r, at, line: taskLine(b, r, slots.get(b.homeOf(r)) ?? 'gray', 1, true) }));
  lines.sort((x, y) => (x.line.item.start < y.line.item.start ? -1 : x.line.item.start > y.line.item.start ? 1 : 0)
    || timeKey(x.line).localeCompare(timeKey(y.line)) || x.at - y.at);
  return lines.flatMap(({ r, line }) => (b.input.showSubtasks ? [line, ...subtaskLines(b, r.task.id, line.slot, 2, true, new Set([r.task.id]))] : [line]));
}

/** The successor starts (start, else due) before the predecessor is due. */
function conflicts(pred: Task | undefined, succ: Task): boolean {
  const due = day(pred?.dueDate);
  const begins = day(succ.startDate) ?? day(succ.dueDate);
  return due !== null && begins !== null && begins < due;
}

/** Edges between drawn tasks; stored links are read one by one, never followed, so a loop just draws. */
function edgesOf(b: Build, drawn: ReadonlySet<string>, lines: readonly TaskLine[]): TimelineEdge[] {
  const edges: TimelineEdge[] = [];
  for (const d of b.input.dependencies) {
    if ((d.deletedAt ?? null) !== null || !drawn.has(d.predecessorId) || !drawn.has(d.successorId)) continue;
    const succ = b.byId.get(d.successorId)?.task;
    edges.push({
      id: d.id || `${d.predecessorId}>${d.successorId}`, from: d.predecessorId, to: d.successorId, implicit: false,
      conflict: succ !== undefined && conflicts(b.byId.get(d.predecessorId)?.task, succ),
    });
  }
  if (b.input.showSubtasks) {
    for (const line of lines) {
      const parent = b.byId.get(line.id)?.task.parentId ?? null;
      if (line.subtask && parent !== null && drawn.has(parent)) {
        edges.push({ id: `sub:${line.id}>${parent}`, from: line.id, to: parent, implicit: true, conflict: false });
      }
    }
  }
  return edges;
}

function predecessorsOf(input: TimelineInput, byId: ReadonlyMap<string, TaskRow>): Map<string, TaskRef[]> {
  const out = new Map<string, TaskRef[]>();
  for (const d of input.dependencies) {
    const pred = byId.get(d.predecessorId);
    if ((d.deletedAt ?? null) !== null || pred === undefined) continue;
    const list = out.get(d.successorId) ?? [];
    if (!list.some((p) => p.id === pred.task.id)) list.push({ id: pred.task.id, title: pred.task.title });
    out.set(d.successorId, list);
  }
  return out;
}

export function buildTimelineModel(input: TimelineInput): TimelineModel {
  const { model, scope } = input;
  const byId = rowsById(model);
  const today = localDateOf(input.now, input.zone);
  const window = timelineWindow(input.zoom, today, input.from, input.fill);
  const homeOf = (row: TaskRow) => model.rootListIds.get(row.task.id)?.[0] ?? row.task.listId;
  const b: Build = { input, rows: [], byId, tasks: visibleTasks(model), preds: predecessorsOf(input, byId), homeOf };
  const rows = input.group === 'project' ? projectGroups(b)
    : input.group === 'list' ? scopeLists(b).flatMap((l) => listRows(b, l, 0)) : flatRows(b);
  const lines = rows.filter((r): r is TaskLine => r.kind === 'task');
  const order = lines.map((l) => l.id);
  const edges = edgesOf(b, new Set(order), lines);
  const inScope = new Set(scopeLists(b).map((l) => l.list.id));
  const undated = model.tasks.filter((r) => r.task.parentId === null && r.task.status !== 'done' && itemOf(r.task) === null
    && (scope === null || inScope.has(homeOf(r)))).length;
  const project = scope === null ? undefined : model.projects.find((p) => p.project.id === scope);
  return {
    window, scale: timelineScale(window, input.week), rows, edges, conflicts: edges.filter((e) => e.conflict && !e.implicit),
    undated, order, drawn: order.length, lockedScope: project?.locked === true,
  };
}
