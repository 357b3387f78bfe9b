// The sentence an activity record reads as: its catalogue key, the form
// of the actor, and the values it names. Kinds without a sentence are not shown.
import type { ActivityEvent } from '../../core/records/records';
import { levelRank, type Level } from '../../core/levels';
import { quadrantOf } from '../../core/tasks/due';

export type SentenceForm = 'self' | 'm' | 'f' | 'named';

export type Sentence = {
  /** "act.s." and the type, with "NoTask" when the task is not named. */
  readonly key: string;
  readonly type: string;
  readonly form: SentenceForm;
  readonly icon: string;
  readonly values: Readonly<Record<string, unknown>>;
};

const fieldIcons: Readonly<Record<string, string>> = {
  title: 'field.title', notes: 'field.notes', effort: 'field.effort', startDate: 'field.start',
  reminderOffsetMin: 'field.reminder', recurrence: 'field.repeat', estimateSeconds: 'field.time',
  completionPolicy: 'field.status',
};
const foldedFields: Readonly<Record<string, string>> = {
  description: 'notes', weight: 'effort', estimate: 'estimateSeconds', timeEstimateSeconds: 'estimateSeconds', autoComplete: 'completionPolicy',
};

const text = (v: unknown): string | null => (typeof v === 'string' && v !== '' ? v : null);
const ids = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);
const isEmpty = (v: unknown) => v === null || v === undefined || v === '';

function statusKey(value: unknown): string | null {
  if (value === 'open' || value === 'todo') return 'status.todo';
  if (value === 'wip' || value === 'in_progress') return 'status.wip';
  return value === 'done' ? 'status.done' : null;
}

function quadrantKey(value: unknown, quadrant: unknown): string | null {
  if (typeof quadrant === 'string') return `prio.${quadrant}`;
  if (typeof value === 'object' && value !== null) {
    const { importance, urgency } = value as { importance?: unknown; urgency?: unknown };
    if (typeof importance === 'string' && typeof urgency === 'string' && importance in levelRank && urgency in levelRank) {
      return `prio.${quadrantOf(importance as Level, urgency as Level) ?? 'none'}`;
    }
  }
  return null;
}

export function formOf(event: ActivityEvent, viewerId: string | null): SentenceForm {
  if (event.actorId === null || event.actorId === viewerId) return 'self';
  if (event.actorGender === 'masculine') return 'm';
  return event.actorGender === 'feminine' ? 'f' : 'named';
}

function edited(p: Record<string, unknown>): { type: string; icon: string; values: Record<string, unknown> } {
  const raw = text(p.field) ?? '';
  const field = foldedFields[raw] ?? raw;
  if (field === 'priority' || field === 'importance' || field === 'urgency') {
    return { type: 'priority', icon: 'field.priority', values: { from: quadrantKey(p.from, p.quadrantFrom), to: quadrantKey(p.to, p.quadrantTo) } };
  }
  if ((field === 'dueDate' && !isEmpty(p.to)) || field === 'dueTime') {
    return { type: 'due', icon: 'field.due', values: { field, from: p.from ?? null, to: p.to ?? null } };
  }
  const icon = fieldIcons[field] ?? 'act.edit';
  return { type: isEmpty(p.to) ? 'cleared' : 'edited', icon, values: { field, from: p.from ?? null, to: p.to ?? null } };
}

function listChange(p: Record<string, unknown>, kind: 'list' | 'project') {
  const added = ids(p.added);
  const removed = ids(p.removed);
  const values = { added, removed, count: added.length + removed.length };
  if (kind === 'list') {
    const type = added.length === 1 && removed.length === 1 ? 'moved' : removed.length === 0 ? 'listsAdded' : added.length === 0 ? 'listsRemoved' : 'listsChanged';
    return { type, icon: 'obj.list', values };
  }
  const type = removed.length === 0 ? 'projectAdded' : added.length === 0 ? 'projectRemoved' : 'projectsChanged';
  return { type, icon: 'obj.project', values };
}

function typeOf(event: ActivityEvent): { type: string; icon: string; values: Record<string, unknown> } | null {
  const p = event.payload as Record<string, unknown>;
  const same = (type: string, icon: string, values: Record<string, unknown> = {}) => ({ type, icon, values });
  switch (event.kind) {
    case 'taskCreated': return same('created', 'act.add');
    case 'taskDeleted': return same('deleted', 'act.delete');
    case 'statusChanged': return same('status', 'field.status', { from: statusKey(p.from), to: statusKey(p.status ?? p.to) });
    case 'done': return same('done', 'status.done');
    case 'recurrenceRolled':
      return same('rolled', 'field.repeat', { from: text(p.from)?.slice(0, 10) ?? null, to: text(p.to)?.slice(0, 10) ?? null, missed: p.missed ?? null });
    case 'edited': return edited(p);
    case 'moved': return same(isEmpty(p.to) ? 'movedToTop' : 'movedUnder', 'act.move', { to: p.to ?? null });
    case 'listMembershipChanged': return listChange(p, 'list');
    case 'projectMembershipChanged': return listChange(p, 'project');
    case 'timerStarted': return same('timerStart', 'obj.timerWindow');
    case 'timerPaused': return same('timerPause', 'timer.pause', { reason: p.reason ?? null });
    case 'timerResumed': return same('timerResume', 'timer.start');
    case 'timerStopped': return same('tracked', 'timer.stop', { seconds: p.durationSeconds ?? p.seconds ?? null });
    case 'timeAdjusted':
    case 'idleTimeKept':
    case 'idleTimeDiscarded':
      return same(event.kind, 'field.time', { seconds: p.seconds ?? null });
    case 'commentAdded': return same('comment', 'obj.comment');
    case 'commentEdited':
    case 'commentDeleted':
      return same(event.kind, 'obj.comment');
    case 'tagAdded':
    case 'tagRemoved':
      return same(event.kind, 'obj.tag', { tag: p.tag ?? null });
    case 'dependencyLinked':
    case 'dependencyUnlinked':
      return same(event.kind, 'field.dependency', { predecessor: p.predecessorTitle ?? null });
    default:
      return null;
  }
}

/** The sentence of one record, without the task's name when `noTask` is set; null for kinds never shown. */
export function activitySentence(event: ActivityEvent, viewerId: string | null, noTask = false): Sentence | null {
  const typed = typeOf(event);
  if (typed === null) return null;
  const form = formOf(event, viewerId);
  const p = event.payload as Record<string, unknown>;
  return {
    key: `act.s.${typed.type}${noTask ? 'NoTask' : ''}`,
    type: typed.type,
    form,
    icon: typed.icon,
    values: { who: form === 'self' ? '' : (event.actorName ?? ''), task: text(p.taskTitle) ?? '', ...typed.values },
  };
}
