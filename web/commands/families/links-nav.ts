// Task dependencies, sidebar reorders and renames, and the quadrant levels.
import { checkDependencyLink } from '../../core/dependencies';
import type { IdGenerator } from '../../core/ids';
import { levelRank, type Level } from '../../core/levels';
import type { Dependency } from '../../core/records/records';
import { dependencyIdOf } from '../../core/tag-names';
import { isLive } from '../../core/tasks/live';
import { CommandRefusedError, DependencyRefusedError, emptyResult, type CommandResult } from '../definitions';
import type { WriteOp } from '../store-shapes';
import { eventOp, refuseMissingTask, undoOf, type CommandSnapshot } from './shared';

export interface DependencySnapshot extends CommandSnapshot {
  readonly dependencies: readonly Dependency[];
}

export function linkDependency(
  snapshot: DependencySnapshot, input: { predecessorId: string; successorId: string }, now: string, ids: IdGenerator,
): CommandResult {
  const pred = refuseMissingTask(snapshot.tasks, input.predecessorId);
  const succ = refuseMissingTask(snapshot.tasks, input.successorId);
  const check = checkDependencyLink(snapshot.dependencies, pred.id, succ.id);
  if (check !== 'ok') throw new DependencyRefusedError(check);
  const id = dependencyIdOf(pred.id, succ.id);
  return {
    patches: [],
    writes: [{ kind: 'dependency.link', row: { id, predecessorId: pred.id, successorId: succ.id } }],
    events: [eventOp(ids, now, succ.id, 'dependencyLinked', { taskTitle: succ.title, predecessorId: pred.id, predecessorTitle: pred.title })],
    undo: undoOf([{ kind: 'dependency.tombstone', id }]),
    consequences: { dependencyId: id },
  };
}

export function unlinkDependency(
  snapshot: DependencySnapshot,
  input: { id: string } | { predecessorId: string; successorId: string },
  now: string,
  ids: IdGenerator,
): CommandResult {
  const dep = snapshot.dependencies.find((d) =>
    isLive(d) && ('id' in input ? d.id === input.id : d.predecessorId === input.predecessorId && d.successorId === input.successorId));
  if (!dep) throw new DependencyRefusedError('dependency.notFound');
  const pred = refuseMissingTask(snapshot.tasks, dep.predecessorId);
  const succ = refuseMissingTask(snapshot.tasks, dep.successorId);
  return {
    patches: [],
    writes: [{ kind: 'dependency.tombstone', id: dep.id }],
    events: [eventOp(ids, now, succ.id, 'dependencyUnlinked', { taskTitle: succ.title, predecessorId: pred.id, predecessorTitle: pred.title })],
    undo: undoOf([{ kind: 'dependency.untombstone', id: dep.id, stamp: now }]),
    consequences: { dependencyId: dep.id },
  };
}

export type NavKind = 'list' | 'project' | 'smartList' | 'template';

export interface NavRow {
  readonly id: string;
  readonly order?: number;
  readonly sortOrder?: number;
  readonly title?: string;
  readonly name?: string;
  readonly deletedAt?: string | null;
}

export type NavMove =
  | { kind: NavKind; id: string; direction: 'up' | 'down' }
  | { kind: NavKind; id: string; targetId: string; zone: 'before' | 'after' };

const REORDER_OPS: Record<NavKind, string> = {
  list: 'list.reorder', project: 'project.reorder', smartList: 'smartList.reorder', template: 'template.reorder',
};
const UPDATE_OPS: Record<NavKind, string> = {
  list: 'list.update', project: 'project.update', smartList: 'smartList.update', template: 'template.update',
};

function navOp(table: Record<NavKind, string>, kind: string): string {
  if (!Object.hasOwn(table, kind)) throw new Error(`unknown navigator kind: ${kind}`);
  return table[kind as NavKind];
}

export function reorderNavEntry(rows: readonly NavRow[], move: NavMove): CommandResult {
  const op = navOp(REORDER_OPS, move.kind);
  const rank = (r: NavRow) => r.order ?? r.sortOrder ?? 0;
  const live = rows.filter(isLive).sort((a, b) => rank(a) - rank(b) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const before = live.map((r) => r.id);
  const from = before.indexOf(move.id);
  if (from < 0) throw new CommandRefusedError('nav.notFound');
  const after = before.filter((id) => id !== move.id);
  if ('direction' in move) {
    const to = move.direction === 'up' ? from - 1 : from + 1;
    if (to < 0 || to >= before.length) return emptyResult;
    after.splice(to, 0, move.id);
  } else {
    if (move.targetId === move.id) return emptyResult;
    const at = after.indexOf(move.targetId);
    if (at < 0) throw new CommandRefusedError('nav.notFound');
    after.splice(move.zone === 'after' ? at + 1 : at, 0, move.id);
  }
  const to = after.indexOf(move.id);
  if (to === from) return emptyResult;
  return {
    patches: [],
    // The table maps each entry kind to its reorder op.
    writes: [{ kind: op, ids: after } as WriteOp],
    events: [],
    undo: undoOf([{ kind: op, ids: before } as WriteOp], to < from ? 'task.moveUp' : 'task.moveDown', { id: move.id }),
  };
}

export function renameNavEntry(rows: readonly NavRow[], input: { kind: NavKind; id: string; name: string }): CommandResult {
  const op = navOp(UPDATE_OPS, input.kind);
  const row = rows.find((r) => r.id === input.id && isLive(r));
  if (!row) throw new CommandRefusedError('nav.notFound');
  const name = input.name.trim();
  if (name === '') throw new CommandRefusedError('name.empty');
  const field = input.kind === 'list' ? 'title' : 'name';
  const current = field === 'title' ? row.title : row.name;
  if (name === current) return emptyResult;
  // The table maps each entry kind to its update op.
  const write = (value: string | undefined): WriteOp => ({ kind: op, id: row.id, patch: { [field]: value } }) as WriteOp;
  const patches = input.kind === 'list' || input.kind === 'project' ? [{ entity: input.kind, id: row.id, patch: { [field]: name } }] : [];
  return { patches, writes: [write(name)], events: [], undo: undoOf([write(current)], 'common.rename', { id: row.id }) };
}

export type Quadrant = 'do' | 'schedule' | 'delegate' | 'drop' | 'none';

/** The levels a drop into a quadrant gives, changing as little as it can. */
export function levelsForQuadrant(current: { importance: Level; urgency: Level }, quadrant: Quadrant): { importance: Level; urgency: Level } {
  if (quadrant === 'none') return { importance: 'none', urgency: 'none' };
  const important = quadrant === 'do' || quadrant === 'schedule';
  const urgent = quadrant === 'do' || quadrant === 'delegate';
  if (current.importance === 'none' && current.urgency === 'none') {
    return { importance: important ? 'high' : 'low', urgency: urgent ? 'high' : 'low' };
  }
  const keep = (level: Level, wanted: boolean): Level => ((levelRank[level] >= levelRank.medium) === wanted ? level : wanted ? 'high' : 'low');
  return { importance: keep(current.importance, important), urgency: keep(current.urgency, urgent) };
}

export type AiGate = 'unavailable' | 'consent' | 'offline' | 'send';

export function aiRequestGate(
  capability: { availability: string; requiresConsent: boolean; needsNetwork: boolean },
  consent: boolean,
  online: boolean,
): AiGate {
  if (capability.availability !== 'available') return 'unavailable';
  if (capability.requiresConsent && !consent) return 'consent';
  if (capability.needsNetwork && !online) return 'offline';
  return 'send';
}
