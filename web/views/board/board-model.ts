// The board's columns: top-level tasks in scope by status, quadrant,
// importance or urgency, open cards before done ones.
import { K } from '../../core/k';
import { levelRank, type Level } from '../../core/levels';
import type { Quadrant } from '../../core/records/fields';
import { compareByPriorityDue, quadrantOf, type CompareTitles } from '../../core/tasks/due';
import { inProjectScope } from '../../core/tasks/scope';
import type { InstantInput, ZoneFn } from '../../core/calendar/zone';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { ViewMove } from '../../commands/families/view-moves';
import type { CapturePreset } from '../models/capture-preset';
import { projectScopeOf } from '../models/read-queries';
import { cardStatusOf, taskCardOf, type CardFacts, type CardStatus, type TaskCard } from '../models/task-card';

export const BOARD_GROUPINGS = ['status', 'priority', 'imp', 'urg'] as const;
export type BoardBy = (typeof BOARD_GROUPINGS)[number];

export const isBoardBy = (v: unknown): v is BoardBy => typeof v === 'string' && (BOARD_GROUPINGS as readonly string[]).includes(v);

const COLUMNS: Readonly<Record<BoardBy, readonly string[]>> = {
  status: ['todo', 'wip', 'done'],
  priority: ['do', 'schedule', 'delegate', 'drop', 'none'],
  imp: ['imp3', 'imp2', 'imp1', 'imp0'],
  urg: ['urg3', 'urg2', 'urg1', 'urg0'],
};

export const boardColumnKeys = (by: BoardBy): readonly string[] => COLUMNS[by];

export type BoardColumn = {
  readonly key: string;
  readonly quadrant?: Quadrant | 'none';
  readonly status?: CardStatus;
  readonly cards: readonly TaskCard[];
  readonly count: number;
};
export type BoardModel = { readonly grouping: BoardBy; readonly columns: readonly BoardColumn[]; readonly total: number; readonly order: readonly string[] };

export type BoardInput = {
  readonly model: WorkspaceModel;
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
  readonly scope: string | null;
  readonly grouping: BoardBy;
  readonly showDone: boolean;
  readonly compareTitles: CompareTitles;
  readonly facts?: CardFacts;
};

/** The column a task sits in under a grouping. */
export function columnOf(task: { status: string; importance: Level; urgency: Level }, by: BoardBy): string {
  switch (by) {
    case 'status': return cardStatusOf(task.status);
    case 'priority': return quadrantOf(task.importance, task.urgency) ?? 'none';
    case 'imp': return `imp${levelRank[task.importance]}`;
    case 'urg': return `urg${levelRank[task.urgency]}`;
  }
}

/** Live top-level rows in scope, each once. */
export function topLevelRows(model: WorkspaceModel, scopeId: string | null): TaskRow[] {
  const scope = projectScopeOf(model, scopeId);
  const seen = new Set<string>();
  return model.tasks.filter((row) => {
    const { task } = row;
    if (seen.has(task.id) || task.parentId !== null || (task.deletedAt ?? null) !== null) return false;
    seen.add(task.id);
    return inProjectScope(row.rootId, scope);
  });
}

export function boardModel(input: BoardInput): BoardModel {
  const rows = topLevelRows(input.model, input.scope);
  const by = input.grouping;
  const shown = by === 'status' || input.showDone ? rows : rows.filter((r) => r.task.status !== 'done');
  const groups = new Map<string, TaskRow[]>(COLUMNS[by].map((k) => [k, []]));
  for (const row of shown) groups.get(columnOf(row.task, by))?.push(row);
  const context = { model: input.model, now: input.now, ...(input.zone ? { zone: input.zone } : {}), ...(input.facts ? { facts: input.facts } : {}) };
  const columns = COLUMNS[by].map((key): BoardColumn => {
    const list = (groups.get(key) ?? []).sort((a, b) =>
      Number(a.task.status === 'done') - Number(b.task.status === 'done') || compareByPriorityDue(a.task, b.task, input.compareTitles));
    const cards = list.map((r) => taskCardOf(r, context));
    return {
      key, cards, count: cards.length,
      ...(by === 'priority' ? { quadrant: key as Quadrant | 'none' } : {}),
      ...(by === 'status' ? { status: key as CardStatus } : {}),
    };
  });
  return { grouping: by, columns, total: rows.length, order: columns.flatMap((c) => c.cards.map((t) => t.id)) };
}

/** The cards a column shows: the first few unless expanded, and how many more there are. */
export function shownCards(column: BoardColumn, expanded: boolean): { cards: readonly TaskCard[]; more: number } {
  if (expanded || column.cards.length <= K.boardColumnInitialCards) return { cards: column.cards, more: 0 };
  return { cards: column.cards.slice(0, K.boardColumnInitialCards), more: column.cards.length - K.boardColumnInitialCards };
}

const LEVEL_OF: readonly Level[] = ['none', 'low', 'medium', 'high'];
const STATUS_OF = { todo: 'todo', wip: 'in_progress', done: 'done' } as const;

/** The move a drop on a column asks for, or null when the key names no column of the grouping. */
export function boardMoveOf(by: BoardBy, taskId: string, key: string): ViewMove | null {
  if (!COLUMNS[by].includes(key)) return null;
  switch (by) {
    case 'status': return { kind: 'boardStatus', taskId, status: STATUS_OF[key as keyof typeof STATUS_OF] };
    case 'priority': return { kind: 'quadrant', taskId, quadrant: key as Quadrant | 'none' };
    case 'imp':
    case 'urg': return { kind: 'boardLevel', taskId, field: by === 'imp' ? 'importance' : 'urgency', level: LEVEL_OF[Number(key.slice(3))] as Level };
  }
}

const QUADRANT_LEVELS: Readonly<Record<Quadrant | 'none', readonly [Level, Level]>> = {
  do: ['high', 'high'], schedule: ['high', 'low'], delegate: ['low', 'high'], drop: ['low', 'low'], none: ['none', 'none'],
};

/** What quick capture starts with from a column. */
export function columnPreset(by: BoardBy, key: string): Omit<CapturePreset, 'list'> {
  const move = boardMoveOf(by, '', key);
  if (move === null) return {};
  switch (move.kind) {
    case 'boardStatus': return { status: move.status };
    case 'quadrant': {
      const [importance, urgency] = QUADRANT_LEVELS[move.quadrant];
      return { importance, urgency };
    }
    case 'boardLevel': return { [move.field]: move.level };
    default: return {};
  }
}
