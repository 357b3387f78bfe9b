// Domain records (Part 1.103): Zod 3 schemas of every record. Unknown members are
// kept (passthrough); the record types list the known members only.
import { z } from 'zod';
import {
  extraField,
  flagField,
  genderField,
  idField,
  instantField,
  integer,
  jsonObjectField,
  legacyDateField,
  levelField,
  nullable,
  reminderOffsetField,
  stampFields,
  statusField,
  timeField,
  wholeCount,
} from './fields';
import { recurrenceRuleSchema } from './recurrence-rule';
import { smartListRulesSchema } from './smart-list-rules';
import { templatePayloadSchema } from './template-payload';

// ---- List, Project, Tag ----

const listObject = z.object({
  id: idField,
  title: z.string(),
  color: nullable(z.string()),
  order: integer(),
  /** Lists do not nest: always null. */
  parentId: z.null({ invalid_type_error: 'lists do not nest: parentId must be null' }).default(null),
  dueDate: nullable(z.string()),
  isDefault: flagField,
  isSample: flagField,
  extra: extraField,
  ...stampFields,
});
export type List = z.output<typeof listObject>;
export const listSchema: z.ZodType<List, z.ZodTypeDef, unknown> = listObject.passthrough();

const projectObject = z.object({
  id: idField,
  name: z.string().min(1),
  color: nullable(z.string()),
  order: integer(),
  isSample: flagField,
  extra: extraField,
  ...stampFields,
});
export type Project = z.output<typeof projectObject>;
export const projectSchema: z.ZodType<Project, z.ZodTypeDef, unknown> = projectObject.passthrough();

const tagObject = z.object({
  id: idField,
  name: z.string().min(1),
  color: nullable(z.string()),
  isSample: flagField,
  extra: extraField,
  updatedAt: nullable(instantField),
  deletedAt: nullable(instantField),
});
export type Tag = z.output<typeof tagObject>;
export const tagSchema: z.ZodType<Tag, z.ZodTypeDef, unknown> = tagObject.passthrough();

// ---- Task ----

const taskTagObject = z.object({ id: idField, name: z.string(), color: nullable(z.string()) });
/** A task's live tag as the task carries it. */
export type TaskTagBrief = z.output<typeof taskTagObject>;

const taskObject = z.object({
  id: idField,
  /** The home list. */
  listId: idField,
  parentId: nullable(idField),
  title: z.string(),
  notes: nullable(z.string()),
  status: statusField,
  importance: levelField,
  urgency: levelField,
  /** Points, integer ≥ 0. */
  effort: wholeCount(),
  startDate: nullable(legacyDateField),
  dueDate: nullable(legacyDateField),
  dueTime: nullable(timeField),
  reminderOffsetMin: nullable(reminderOffsetField),
  recurrence: nullable(recurrenceRuleSchema),
  order: integer(),
  completedAt: nullable(instantField),
  /** The status follows the subtasks (Part 1.104). */
  autoComplete: flagField,
  estimateSeconds: nullable(wholeCount()),
  isSample: flagField,
  extra: extraField,
  tags: z.array(taskTagObject.passthrough()).default([]),
  ...stampFields,
});
export type Task = z.output<typeof taskObject>;

export const taskSchema: z.ZodType<Task, z.ZodTypeDef, unknown> = taskObject.passthrough().superRefine((task, ctx) => {
  if (task.dueTime !== null && task.dueDate === null) {
    ctx.addIssue({ code: z.ZodIssueCode.custom, path: ['dueTime'], message: 'dueTime requires dueDate' });
  }
  if (task.reminderOffsetMin !== null && task.dueTime === null) {
    ctx.addIssue({ code: z.ZodIssueCode.custom, path: ['reminderOffsetMin'], message: 'reminder requires dueTime' });
  }
  if (task.parentId !== null && task.parentId === task.id) {
    ctx.addIssue({ code: z.ZodIssueCode.custom, path: ['parentId'], message: 'a task cannot be its own parent' });
  }
});

// ---- Links ----

const membershipObject = z.object({ taskId: idField, listId: idField, order: integer() });
/** A root task's place in a list. */
export type Membership = z.output<typeof membershipObject>;
export const membershipSchema: z.ZodType<Membership, z.ZodTypeDef, unknown> = membershipObject.passthrough();

const taskTagLinkObject = z.object({ taskId: idField, tagId: idField });
export type TaskTag = z.output<typeof taskTagLinkObject>;
export const taskTagSchema: z.ZodType<TaskTag, z.ZodTypeDef, unknown> = taskTagLinkObject.passthrough();

const listProjectObject = z.object({ listId: idField, projectId: idField });
export type ListProject = z.output<typeof listProjectObject>;
export const listProjectSchema: z.ZodType<ListProject, z.ZodTypeDef, unknown> = listProjectObject.passthrough();

// ---- Comment, Attachment, TimeEntry, Dependency ----

const commentObject = z.object({
  id: idField,
  taskId: idField,
  body: z.string().min(1),
  authorId: nullable(idField),
  authorName: nullable(z.string()),
  editedAt: nullable(instantField),
  extra: extraField,
  ...stampFields,
});
export type Comment = z.output<typeof commentObject>;
export const commentSchema: z.ZodType<Comment, z.ZodTypeDef, unknown> = commentObject.passthrough();

const attachmentObject = z.object({
  id: idField,
  taskId: idField,
  name: z.string(),
  sizeBytes: nullable(wholeCount()),
  mime: nullable(z.string()),
  addedBy: nullable(idField),
  extra: extraField,
  /** Only with the device's file record; never leaves the device. */
  localPath: z.string().min(1).nullable().optional(),
  ...stampFields,
});
export type Attachment = z.output<typeof attachmentObject>;
export const attachmentSchema: z.ZodType<Attachment, z.ZodTypeDef, unknown> = attachmentObject.passthrough();

export type TimeEntryKind = 'session' | 'adjustment' | 'import';

const timeEntryObject = z.object({
  id: idField,
  taskId: idField,
  kind: z.enum(['session', 'adjustment', 'import']),
  seconds: integer(),
  startedAt: instantField,
  endedAt: nullable(instantField),
  deviceId: z.string().min(1),
  authorId: nullable(idField),
  ...stampFields,
});
export type TimeEntry = z.output<typeof timeEntryObject>;
export const timeEntrySchema: z.ZodType<TimeEntry, z.ZodTypeDef, unknown> = timeEntryObject
  .passthrough()
  .superRefine((entry, ctx) => {
    if (entry.seconds < 0 && entry.kind !== 'adjustment') {
      ctx.addIssue({ code: z.ZodIssueCode.custom, path: ['seconds'], message: 'negative only for adjustments' });
    }
    if (entry.kind === 'session' && entry.endedAt === null) {
      ctx.addIssue({ code: z.ZodIssueCode.custom, path: ['endedAt'], message: 'a session has an end' });
    }
  });

const dependencyObject = z.object({
  id: idField,
  predecessorId: idField,
  successorId: idField,
  ...stampFields,
});
/** A finish-to-start link from a predecessor to a successor. */
export type Dependency = z.output<typeof dependencyObject>;
export const dependencySchema: z.ZodType<Dependency, z.ZodTypeDef, unknown> = dependencyObject
  .passthrough()
  .superRefine((dep, ctx) => {
    if (dep.predecessorId === dep.successorId) {
      ctx.addIssue({ code: z.ZodIssueCode.custom, path: ['successorId'], message: 'a task cannot depend on itself' });
    }
  });

// ---- Template, SmartList ----

const templateObject = z.object({
  id: idField,
  name: z.string(),
  payload: templatePayloadSchema,
  sortOrder: integer(),
  isSample: flagField,
  ...stampFields,
});
export type Template = z.output<typeof templateObject>;
export const templateSchema: z.ZodType<Template, z.ZodTypeDef, unknown> = templateObject.passthrough();

const smartListObject = z.object({
  id: idField,
  name: z.string(),
  rules: smartListRulesSchema,
  sortOrder: integer(),
  isSample: flagField,
  ...stampFields,
});
export type SmartList = z.output<typeof smartListObject>;
export const smartListSchema: z.ZodType<SmartList, z.ZodTypeDef, unknown> = smartListObject.passthrough();

// ---- ActivityEvent, TaskVersion ----

export type ActivityEntityType = 'task' | 'list' | 'project' | 'comment';

const activityEventObject = z.object({
  id: idField,
  at: instantField,
  entityType: z.enum(['task', 'list', 'project', 'comment']),
  entityId: idField,
  taskId: nullable(idField),
  kind: z.string().min(1),
  payload: jsonObjectField,
  actorId: nullable(idField),
  actorName: nullable(z.string()),
  actorGender: nullable(genderField),
});
export type ActivityEvent = z.output<typeof activityEventObject>;
export const activityEventSchema: z.ZodType<ActivityEvent, z.ZodTypeDef, unknown> = activityEventObject.passthrough();

const taskSnapshotObject = z
  .object({
    title: z.string(),
    notes: z.string().nullable(),
    status: statusField,
    dueDate: legacyDateField.nullable(),
    dueTime: timeField.nullable(),
    reminderOffsetMin: integer().nullable(),
    startDate: legacyDateField.nullable(),
    importance: levelField,
    urgency: levelField,
    effort: integer(),
    recurrence: recurrenceRuleSchema.nullable(),
    autoComplete: flagField,
  })
  .partial();
export type TaskSnapshot = z.output<typeof taskSnapshotObject>;

const taskVersionObject = z.object({
  seq: integer(),
  id: z.string().min(1),
  taskId: idField,
  snapshot: taskSnapshotObject.passthrough(),
  /** The task's stamp that was replaced. */
  updatedAt: instantField,
  capturedAt: instantField,
});
export type TaskVersion = z.output<typeof taskVersionObject>;
export const taskVersionSchema: z.ZodType<TaskVersion, z.ZodTypeDef, unknown> = taskVersionObject.passthrough();

// ---- TimerState ----

const timerStateObject = z.object({
  taskId: idField,
  state: z.enum(['running', 'paused', 'paused_idle']),
  sessionStartedAt: instantField,
  segmentStartedAt: nullable(instantField),
  /** Seconds banked from finished segments. */
  bankedS: wholeCount(),
  pausedAt: nullable(instantField),
  pauseReason: nullable(z.enum(['user', 'idle', 'focus_end'])),
  idlePendingS: wholeCount(),
  focusStartedAt: nullable(instantField),
  focusLengthMin: nullable(z.number().int().min(1)),
  focusState: nullable(z.enum(['running', 'ended'])),
  lastAliveAt: nullable(instantField),
});
export type TimerState = z.output<typeof timerStateObject>;
export const timerStateSchema: z.ZodType<TimerState, z.ZodTypeDef, unknown> = timerStateObject.passthrough();

// ---- Device-only records (Part 2.123) ----

const reminderLedgerObject = z.object({
  taskId: idField,
  fireSignature: z.string().min(1),
  firedAt: nullable(instantField),
  snoozedUntil: nullable(instantField),
});
export type ReminderLedgerEntry = z.output<typeof reminderLedgerObject>;
export const reminderLedgerEntrySchema: z.ZodType<ReminderLedgerEntry, z.ZodTypeDef, unknown> =
  reminderLedgerObject.passthrough();

const deviceMetaObject = z.object({
  key: z.enum(['store_initialised_at', 'sync_bound_at', 'last_purge_at']),
  value: z.string(),
});
export type DeviceMeta = z.output<typeof deviceMetaObject>;
export const deviceMetaSchema: z.ZodType<DeviceMeta, z.ZodTypeDef, unknown> = deviceMetaObject.passthrough();

const pendingCommitObject = z.object({
  id: idField,
  kind: z.literal('revokeInviteCode'),
  payload: jsonObjectField,
  commitAt: instantField,
  createdAt: instantField,
  attempts: wholeCount(),
});
export type PendingCommit = z.output<typeof pendingCommitObject>;
export const pendingCommitSchema: z.ZodType<PendingCommit, z.ZodTypeDef, unknown> = pendingCommitObject.passthrough();

const shareObject = z.object({
  id: idField,
  entity: z.enum(['list', 'project']),
  entityId: idField,
  title: z.string(),
  role: z.enum(['owner', 'editor', 'viewer']),
  status: z.enum(['active', 'ended']),
  ownerUserId: nullable(idField),
  updatedAt: instantField,
});
export type Share = z.output<typeof shareObject>;
export const shareSchema: z.ZodType<Share, z.ZodTypeDef, unknown> = shareObject.passthrough();

const rowShareObject = z.object({
  entity: z.string().min(1),
  id: z.string().min(1),
  shareId: idField,
});
export type RowShare = z.output<typeof rowShareObject>;
export const rowShareSchema: z.ZodType<RowShare, z.ZodTypeDef, unknown> = rowShareObject.passthrough();

const localLockObject = z.object({
  entityType: z.enum(['list', 'project']),
  entityId: idField,
});
export type LocalLock = z.output<typeof localLockObject>;
export const localLockSchema: z.ZodType<LocalLock, z.ZodTypeDef, unknown> = localLockObject.passthrough();
