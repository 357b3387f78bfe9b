// Row → record, one reader per table; every record is checked by its schema.
import { readFlag } from '../../core/records/fields';
import {
  activityEventSchema, attachmentSchema, commentSchema, dependencySchema, listSchema, projectSchema, smartListSchema,
  shareSchema, rowShareSchema, tagSchema, taskSchema, taskVersionSchema, templateSchema, timeEntrySchema, timerStateSchema, reminderLedgerEntrySchema,
  type ActivityEvent, type Attachment, type Comment, type Dependency, type List, type Project, type ReminderLedgerEntry,
  type RowShare, type Share, type SmartList, type Tag, type Task, type TaskTagBrief, type TaskVersion, type Template, type TimeEntry, type TimerState,
} from '../../core/records/records';
import type { Row } from '../executor';
import { quickTaskRecord } from '../../core/records/task-quick-check';
import { rowReader, type ReadOutcome } from './row-reader';
import { salvageTask } from './task-salvage';

const READ_STATUS: Record<string, string> = { open: 'todo', wip: 'in_progress', done: 'done' };
export const statusOf = (v: unknown): string => (typeof v === 'string' ? (READ_STATUS[v] ?? 'todo') : 'todo');
const EPOCH = '1970-01-01T00:00:00.000Z';

/** A task's tags as its record holds them. */
export const byTagName = (a: TaskTagBrief, b: TaskTagBrief) => a.name.localeCompare(b.name);

const stamps = (row: Row) => ({ createdAt: row.created_at, updatedAt: row.updated_at, deletedAt: row.deleted_at ?? null });

export function readList(row: Row): ReadOutcome<List> {
  const r = rowReader('lists', row);
  return r.finish(listSchema, {
    id: row.id, title: row.title, color: r.value('color'), order: row.order, parentId: r.value('parent_id'),
    dueDate: r.value('due_date'), isDefault: readFlag(row.is_default), isSample: readFlag(row.is_sample), extra: r.extra(),
    ...stamps(row),
  });
}

export function readProject(row: Row): ReadOutcome<Project> {
  const r = rowReader('projects', row);
  return r.finish(projectSchema, {
    id: row.id, name: row.name, color: r.value('color'), order: row.order, isSample: readFlag(row.is_sample),
    extra: r.extra(), ...stamps(row),
  });
}

export function readTag(row: Row): ReadOutcome<Tag> {
  const r = rowReader('tags', row);
  return r.finish(tagSchema, {
    id: row.id, name: row.name, color: r.value('color'), isSample: readFlag(row.is_sample), extra: r.extra(),
    updatedAt: r.value('updated_at') ?? EPOCH, deletedAt: r.value('deleted_at'),
  });
}

export function readTask(row: Row, tags: readonly TaskTagBrief[] = []): ReadOutcome<Task> {
  const r = rowReader('tasks', row);
  const candidate = {
    id: row.id, listId: row.list_id, parentId: r.value('parent_id'), title: row.title, notes: r.value('description'),
    status: statusOf(row.status), importance: row.importance, urgency: row.urgency, effort: row.weight,
    startDate: r.value('start_date'), dueDate: r.value('due_date'), dueTime: r.value('due_time'),
    reminderOffsetMin: r.value('reminder_offset_min'), recurrence: r.json('recurrence'), order: row.order,
    completedAt: r.value('completed_at'), autoComplete: readFlag(row.auto_complete),
    estimateSeconds: r.value('time_estimate_seconds'), isSample: readFlag(row.is_sample), extra: r.extra(),
    tags: [...tags].sort(byTagName), ...stamps(row),
  };
  return salvageTask(row, candidate, r.finish(taskSchema, candidate, 'id', quickTaskRecord));
}

export function readComment(row: Row): ReadOutcome<Comment> {
  const r = rowReader('comments', row);
  return r.finish(commentSchema, {
    id: row.id, taskId: row.task_id, body: row.body, authorId: r.value('author_id'), authorName: r.value('author_name'),
    editedAt: r.value('edited_at'), extra: r.extra(), ...stamps(row),
  });
}

export function readAttachment(row: Row): ReadOutcome<Attachment> {
  const r = rowReader('attachments', row);
  return r.finish(attachmentSchema, {
    id: row.id, taskId: row.task_id, name: row.name, sizeBytes: r.value('size_bytes') ?? r.value('size'),
    mime: r.value('mime'), addedBy: r.value('added_by'), extra: r.extra(), createdAt: row.created_at,
    updatedAt: r.value('updated_at') ?? row.created_at, deletedAt: r.value('deleted_at'), localPath: r.value('local_path'),
  });
}

export function readTimeEntry(row: Row): ReadOutcome<TimeEntry> {
  const r = rowReader('time_entries', row);
  return r.finish(timeEntrySchema, {
    id: row.id, taskId: row.task_id, kind: row.kind, seconds: row.seconds, startedAt: row.started_at,
    endedAt: r.value('ended_at'), deviceId: row.device_id, authorId: r.value('author_id'), ...stamps(row),
  });
}

export function readDependency(row: Row): ReadOutcome<Dependency> {
  const r = rowReader('task_dependencies', row);
  return r.finish(dependencySchema, {
    id: row.id, predecessorId: row.predecessor_id, successorId: row.successor_id, ...stamps(row),
  });
}

export function readTemplate(row: Row): ReadOutcome<Template> {
  const r = rowReader('templates', row);
  return r.finish(templateSchema, {
    id: row.id, name: row.name, payload: r.json('payload_json'), sortOrder: row.sort_order,
    isSample: readFlag(row.is_sample), ...stamps(row),
  });
}

export function readSmartList(row: Row): ReadOutcome<SmartList> {
  const r = rowReader('smart_lists', row);
  return r.finish(smartListSchema, {
    id: row.id, name: row.name, rules: r.json('rules_json'), sortOrder: row.sort_order,
    isSample: readFlag(row.is_sample), ...stamps(row),
  });
}

export function readEvent(row: Row): ReadOutcome<ActivityEvent> {
  const r = rowReader('events', row);
  return r.finish(activityEventSchema, {
    id: row.id, at: row.at, entityType: row.entity_type, entityId: row.entity_id, taskId: r.value('task_id'),
    kind: row.kind, payload: r.json('payload'), actorId: r.value('actor_id'), actorName: r.value('actor_name'),
    actorGender: r.value('actor_gender'),
  });
}

const SNAPSHOT_FIELDS: [string, string][] = [
  ['title', 'title'], ['description', 'notes'], ['status', 'status'], ['due_date', 'dueDate'], ['due_time', 'dueTime'],
  ['reminder_offset_min', 'reminderOffsetMin'], ['start_date', 'startDate'], ['importance', 'importance'],
  ['urgency', 'urgency'], ['weight', 'effort'],
];

export function readTaskVersion(row: Row): ReadOutcome<TaskVersion> {
  const r = rowReader('task_versions', row);
  const raw = r.json('snapshot');
  const snapshot: Record<string, unknown> = {};
  if (raw !== null && (typeof raw !== 'object' || Array.isArray(raw))) r.issue('snapshot: not a JSON object');
  else if (raw !== null) {
    const s = raw as Record<string, unknown>;
    for (const [key, field] of SNAPSHOT_FIELDS) if (key in s) snapshot[field] = key === 'status' ? statusOf(s[key]) : s[key];
    if ('recurrence' in s) {
      const v = s.recurrence;
      if (typeof v === 'string') {
        try {
          snapshot.recurrence = JSON.parse(v) as unknown;
        } catch {
          r.issue('snapshot.recurrence: invalid JSON');
        }
      } else snapshot.recurrence = v;
    }
    if ('auto_complete' in s) snapshot.autoComplete = readFlag(s.auto_complete);
  }
  return r.finish(taskVersionSchema, {
    seq: row.seq, id: row.id, taskId: row.task_id, snapshot, updatedAt: row.updated_at, capturedAt: row.captured_at,
  });
}

export function readTimer(row: Row): ReadOutcome<TimerState> {
  const r = rowReader('timer_state', row);
  return r.finish(
    timerStateSchema,
    {
      taskId: row.task_id, state: row.state, sessionStartedAt: row.session_started_at, segmentStartedAt: r.value('segment_started_at'),
      bankedS: row.banked_s, pausedAt: r.value('paused_at'), pauseReason: r.value('pause_reason'), idlePendingS: row.idle_pending_s,
      focusStartedAt: r.value('focus_started_at'), focusLengthMin: r.value('focus_length_min'), focusState: r.value('focus_state'),
      lastAliveAt: r.value('last_alive_at'),
    },
    'task_id',
  );
}

export function readReminder(row: Row): ReadOutcome<ReminderLedgerEntry> {
  const r = rowReader('reminder_ledger', row);
  return r.finish(
    reminderLedgerEntrySchema,
    { taskId: row.task_id, fireSignature: row.fire_signature, firedAt: r.value('fired_at'), snoozedUntil: r.value('snoozed_until') },
    'task_id',
  );
}

export function readShare(row: Row): ReadOutcome<Share> {
  const r = rowReader('shares', row);
  return r.finish(shareSchema, {
    id: row.id, entity: row.entity, entityId: row.entity_id, title: row.title, role: row.role, status: row.status,
    ownerUserId: r.value('owner_user_id'), updatedAt: row.updated_at,
  });
}

export function readRowShare(row: Row): ReadOutcome<RowShare> {
  const r = rowReader('row_shares', row);
  return r.finish(rowShareSchema, { entity: row.entity, id: row.id, shareId: row.share_id });
}
