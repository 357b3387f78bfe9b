// TemplatePayload and TemplateNode (Part 1.103): a versioned task tree with day offsets.
// Unknown members are kept at every level.
import { z } from 'zod';
import type { Level } from '../levels';
import { levelField, nullable, reminderOffsetField, timeField } from './fields';
import { templateRecurrenceRuleSchema, type TemplateRecurrenceRule } from './recurrence-rule';

export interface TemplateNode {
  title: string;
  notes: string | null;
  tagNames: string[];
  importance: Level;
  urgency: Level;
  effort: number;
  estimateSeconds: number | null;
  autoComplete: boolean;
  recurrence: TemplateRecurrenceRule | null;
  reminderOffsetMin: number | null;
  startOffsetDays: number | null;
  dueOffsetDays: number | null;
  dueTime: string | null;
  children: TemplateNode[];
  [member: string]: unknown;
}

export interface TemplatePayload {
  v: number;
  root: TemplateNode;
  [member: string]: unknown;
}

// Members a stored node may lack read as an empty node's values.
export const templateNodeSchema: z.ZodType<TemplateNode, z.ZodTypeDef, unknown> = z.lazy(() =>
  z
    .object({
      title: z.string(),
      notes: nullable(z.string()),
      tagNames: z.array(z.string()).default([]),
      importance: levelField.default('none'),
      urgency: levelField.default('none'),
      effort: z.number().default(0),
      estimateSeconds: nullable(z.number().int().min(0)),
      autoComplete: z.boolean().default(true),
      recurrence: nullable(templateRecurrenceRuleSchema),
      reminderOffsetMin: nullable(reminderOffsetField),
      startOffsetDays: nullable(z.number().int()),
      dueOffsetDays: nullable(z.number().int()),
      dueTime: nullable(timeField),
      children: z.array(templateNodeSchema).default([]),
    })
    .passthrough(),
);

export const templatePayloadSchema: z.ZodType<TemplatePayload, z.ZodTypeDef, unknown> = z
  .object({
    v: z.number().int().min(1),
    root: templateNodeSchema,
  })
  .passthrough();

/** An empty node: no notes, tags or dates, levels "none", effort 0, auto-complete on. */
export function emptyTemplateNode(title: string): TemplateNode {
  return {
    title,
    notes: null,
    tagNames: [],
    importance: 'none',
    urgency: 'none',
    effort: 0,
    estimateSeconds: null,
    autoComplete: true,
    recurrence: null,
    reminderOffsetMin: null,
    startOffsetDays: null,
    dueOffsetDays: null,
    dueTime: null,
    children: [],
  };
}
