// RecurrenceRule (Part 1.103): the repeat rule of a task. Unknown members are kept.
import { z } from 'zod';
import { dateField, isPlainObject, legacyDateField } from './fields';

const OPTIONAL_MEMBERS: ReadonlySet<string> = new Set(['byWeekday', 'bySetPos', 'count', 'until', 'anchor']);

/** Drops optional members whose value is absent (undefined or null). */
function dropAbsent(value: unknown): unknown {
  if (!isPlainObject(value)) return value;
  return Object.fromEntries(
    Object.entries(value).filter(([key, member]) => !(OPTIONAL_MEMBERS.has(key) && (member === null || member === undefined))),
  );
}

export type RecurrenceFreq = 'daily' | 'weekly' | 'monthly' | 'yearly';
export type SetPos = -1 | 1 | 2 | 3 | 4;

const ruleObject = z.object({
  freq: z.enum(['daily', 'weekly', 'monthly', 'yearly']),
  /** Values below 1 (and an absent interval) read as 1. */
  interval: z
    .number()
    .int()
    .optional()
    .transform((n) => (n === undefined || n < 1 ? 1 : n)),
  byWeekday: z.array(z.number().int().min(0).max(6)).optional(),
  bySetPos: z.union([z.literal(-1), z.literal(1), z.literal(2), z.literal(3), z.literal(4)]).optional(),
  count: z.number().int().min(1).optional(),
  /** The last day of the series; a rule read may carry a legacy date-time. */
  until: legacyDateField.optional(),
  /** The first occurrence: fixes the series' day of month, weekday or month. */
  anchor: dateField.optional(),
});

export type RecurrenceRule = z.output<typeof ruleObject>;

export const recurrenceRuleSchema: z.ZodType<RecurrenceRule, z.ZodTypeDef, unknown> = z.preprocess(
  dropAbsent,
  ruleObject.passthrough(),
);

/** A template's rule: a RecurrenceRule without `anchor` (a stored anchor is dropped). */
export type TemplateRecurrenceRule = Omit<RecurrenceRule, 'anchor'>;

export const templateRecurrenceRuleSchema: z.ZodType<TemplateRecurrenceRule, z.ZodTypeDef, unknown> =
  recurrenceRuleSchema.transform((rule) => {
    const { anchor: _anchor, ...rest } = rule;
    return rest;
  });
