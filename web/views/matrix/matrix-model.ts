// The priority matrix: top-level tasks in scope by quadrant, a tray of open
// tasks without priority, and the note that says what a quadrant move changed.
import { levelRank, type Level } from '../../core/levels';
import type { Quadrant } from '../../core/records/fields';
import { compareDue, quadrantOf, type CompareTitles } from '../../core/tasks/due';
import type { InstantInput, ZoneFn } from '../../core/calendar/zone';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { levelsForQuadrant } from '../../commands/families/links-nav';
import { taskCardOf, type CardFacts, type TaskCard } from '../models/task-card';
import { topLevelRows } from '../board/board-model';

export type MatrixTarget = Quadrant | 'none';
export const MATRIX_QUADRANTS: readonly Quadrant[] = ['do', 'schedule', 'delegate', 'drop'];

/** The levels a task takes in a quadrant: matching sides stay, wrong sides become high or low. */
export const applyQuadrant: (current: { importance: Level; urgency: Level }, quadrant: MatrixTarget) => { importance: Level; urgency: Level } = levelsForQuadrant;

export type MatrixRow = { readonly task: TaskCard };
export type MatrixQuadrant = { readonly key: Quadrant; readonly rows: readonly MatrixRow[]; readonly count: number };
export type MatrixModel = {
  readonly quadrants: readonly MatrixQuadrant[];
  readonly tray: readonly MatrixRow[];
  readonly trayCount: number;
  readonly noneYet: boolean;
  readonly order: readonly string[];
};

export type MatrixInput = {
  readonly model: WorkspaceModel;
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
  readonly scope: string | null;
  readonly showDone: boolean;
  readonly compareTitles: CompareTitles;
  readonly facts?: CardFacts;
};

export function matrixModel(input: MatrixInput): MatrixModel {
  const rows = topLevelRows(input.model, input.scope).filter((r) => input.showDone || r.task.status !== 'done');
  const sorted = [...rows].sort((a, b) =>
    Number(a.task.status === 'done') - Number(b.task.status === 'done') || compareDue(a.task, b.task) || input.compareTitles(a.task.title, b.task.title));
  const context = { model: input.model, now: input.now, noMissed: true, ...(input.zone ? { zone: input.zone } : {}), ...(input.facts ? { facts: { ...input.facts, repeat: () => null } } : { facts: { repeat: () => null } }) };
  const groups = new Map<MatrixTarget, MatrixRow[]>([...MATRIX_QUADRANTS, 'none' as const].map((q) => [q, []]));
  for (const row of sorted) {
    const q = quadrantOf(row.task.importance, row.task.urgency) ?? 'none';
    // Done work without a priority has nowhere to show.
    if (q === 'none' && row.task.status === 'done') continue;
    groups.get(q)?.push({ task: taskCardOf(row, context) });
  }
  const quadrants = MATRIX_QUADRANTS.map((key): MatrixQuadrant => {
    const list = groups.get(key) ?? [];
    return { key, rows: list, count: list.filter((r) => r.task.status !== 'done').length };
  });
  const tray = groups.get('none') ?? [];
  return {
    quadrants, tray, trayCount: tray.length,
    noneYet: tray.length > 0 && quadrants.every((q) => q.rows.length === 0),
    order: [...quadrants.flatMap((q) => q.rows), ...tray].map((r) => r.task.id),
  };
}

export type Note = { readonly key: string; readonly params: Readonly<Record<string, string>> };
/** The text of a level: "imp" or "urg" and its digit. */
export type LevelText = (axis: 'imp' | 'urg', level: Level) => string;

/** What a quadrant move changes, as the toast's detail line. */
export function quadrantMoveNote(before: { title: string; importance: Level; urgency: Level }, target: MatrixTarget, text: LevelText): Note {
  if (target === 'none') return { key: 'mx.cleared', params: { title: before.title } };
  const after = applyQuadrant(before, target);
  const impChanged = levelRank[after.importance] !== levelRank[before.importance];
  const urgChanged = levelRank[after.urgency] !== levelRank[before.urgency];
  if (impChanged && urgChanged) return { key: 'mx.levels', params: { imp: text('imp', after.importance), urg: text('urg', after.urgency) } };
  if (urgChanged) return { key: 'mx.urgChanged', params: { from: text('urg', before.urgency), to: text('urg', after.urgency), imp: text('imp', after.importance) } };
  return { key: 'mx.impChanged', params: { from: text('imp', before.importance), to: text('imp', after.importance), urg: text('urg', after.urgency) } };
}

/** The levels a quadrant's add button gives quick capture. */
export const QUADRANT_PRESET: Readonly<Record<Quadrant, { importance: Level; urgency: Level }>> = {
  do: { importance: 'high', urgency: 'high' },
  schedule: { importance: 'high', urgency: 'low' },
  delegate: { importance: 'low', urgency: 'high' },
  drop: { importance: 'low', urgency: 'low' },
};
