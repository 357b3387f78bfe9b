// The data of the previous major version (schema 19) as it must look before it is
// converted: every table present, ids of a safe form, instants as ISO texts.
import { z } from 'zod';

const v19Id = z.string().regex(/^[A-Za-z0-9_.-]{1,64}$/);
const instant = z.string().datetime({ offset: true });
const nullableText = z.string().nullable();
const level = z.enum(['none', 'low', 'medium', 'high']);
const count = z.number().int().min(0);
/** 1.x wrote flags as booleans or as SQLite's 0 and 1. */
const flag = z.union([z.boolean(), z.literal(0), z.literal(1)]).transform((v) => v === true || v === 1);

export const v19RecurrenceSchema = z.object({
  freq: z.enum(['daily', 'weekly', 'monthly', 'yearly']),
  interval: z.number().int(),
  byWeekday: z.array(z.number().int().min(0).max(6)).optional(),
  bySetPos: z.number().int().optional(),
  count: z.number().int().min(1).optional(),
  until: z.string().optional(),
}).passthrough();

const v19Tag = z.object({ id: v19Id, name: z.string().min(1), color: nullableText }).passthrough();

/** The fields each open record knows; anything else goes to its extra under `v19`. */
export const v19KnownFields = {
  lists: ['id', 'title', 'dueDate', 'color', 'order', 'parentId', 'locked', 'createdAt', 'updatedAt'],
  projects: ['id', 'name', 'color', 'order', 'locked', 'createdAt', 'updatedAt'],
  tags: ['id', 'name', 'color'],
  tasks: [
    'id', 'listId', 'title', 'description', 'status', 'importance', 'urgency', 'weight', 'startDate', 'dueDate', 'completedAt',
    'timerStartedAt', 'order', 'parentId', 'autoComplete', 'recurrence', 'tags', 'timeSpentSeconds', 'timeEstimateSeconds',
    'createdAt', 'updatedAt',
  ],
  comments: ['id', 'taskId', 'body', 'createdAt', 'updatedAt'],
  attachments: ['id', 'taskId', 'name', 'path', 'size', 'createdAt'],
} as const;

export const v19DataSchema = z.object({
  lists: z.array(z.object({
    id: v19Id, title: z.string(), dueDate: nullableText.default(null), color: nullableText.default(null), order: z.number().int(),
    parentId: nullableText.default(null), locked: flag.default(false), createdAt: instant, updatedAt: instant,
  }).passthrough()),
  projects: z.array(z.object({
    id: v19Id, name: z.string().min(1), color: nullableText, order: z.number().int(), locked: flag.default(false),
    createdAt: instant, updatedAt: instant,
  }).passthrough()),
  tags: z.array(v19Tag),
  tasks: z.array(z.object({
    id: v19Id, listId: v19Id, title: z.string(), description: nullableText, status: z.string(), importance: level, urgency: level,
    weight: count, startDate: instant.nullable(), dueDate: instant.nullable(), completedAt: instant.nullable(),
    timerStartedAt: instant.nullable(), order: z.number().int(), parentId: nullableText, autoComplete: flag,
    recurrence: v19RecurrenceSchema.nullable(), tags: z.array(v19Tag), timeSpentSeconds: count, timeEstimateSeconds: count.nullable(),
    createdAt: instant, updatedAt: instant,
  }).passthrough()),
  comments: z.array(z.object({ id: v19Id, taskId: v19Id, body: z.string().min(1), createdAt: instant, updatedAt: instant }).passthrough()),
  attachments: z.array(z.object({
    id: v19Id, taskId: v19Id, name: z.string().min(1), path: z.string().min(1), size: z.number().int().nullable(), createdAt: instant,
  }).passthrough()),
  listProjects: z.array(z.object({ listId: v19Id, projectId: v19Id })),
  taskLists: z.array(z.object({ taskId: v19Id, listId: v19Id, order: z.number().int().optional() })),
});

export const v19DocumentSchema = z.object({
  schemaVersion: z.literal(19),
  exportedAt: instant,
  app: z.literal('nivora'),
  data: v19DataSchema,
});

export type V19Data = z.output<typeof v19DataSchema>;
export type V19Document = z.output<typeof v19DocumentSchema>;
export type V19Task = V19Data['tasks'][number];
export type V19Recurrence = z.output<typeof v19RecurrenceSchema>;
