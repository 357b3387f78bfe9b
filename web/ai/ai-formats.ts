// The answer formats the client accepts. Unknown fields are ignored; the two
// large formats are checked under an issue budget, as any server answer is.
import { z } from 'zod';
import { isLocalDate } from '../core/calendar/local-date';
import { boundedSafeParse } from '../core/validation/bounded-parse';
import { aiAnswerCaps, aiPlanLimits } from './ai-limits';
import type { AiPlan } from './ai-types';

const count = z.number().int().min(0);

export const aiStatusSchema = z.object({
  available: z.boolean(),
  limit: count.nullable(),
  used: count,
  resetsAt: z.string().min(1),
});
export type AiStatus = z.infer<typeof aiStatusSchema>;

const answerLevel = z.enum(['low', 'medium', 'high']);
const planLevel = z.enum(['none', 'low', 'medium', 'high']);
const text = (max: number) => z.string().min(1).max(max);
const realDate = z.string().refine(isLocalDate);
const ref = text(aiPlanLimits.refChars);

export const aiSubtasksAnswerSchema = z.object({ subtasks: z.array(text(aiAnswerCaps.subtaskChars)).max(aiAnswerCaps.subtasks) });
export const aiPriorityAnswerSchema = z.object({ importance: answerLevel, urgency: answerLevel, reason: text(aiAnswerCaps.reasonChars) });
export const aiSummaryAnswerSchema = z.object({ summary: text(aiAnswerCaps.summaryChars) });

const uniqueRefs = (items: readonly { ref: string }[]) => new Set(items.map((i) => i.ref)).size === items.length;

export const aiPlanAnswerSchema: z.ZodType<AiPlan, z.ZodTypeDef, unknown> = z.object({
  projects: z.array(z.object({ ref, name: text(aiPlanLimits.titleChars), isNew: z.boolean() }))
    .max(aiPlanLimits.newProjects + aiPlanLimits.existing).refine(uniqueRefs),
  lists: z.array(z.object({ ref, name: text(aiPlanLimits.titleChars), isNew: z.boolean(), projectRef: ref.nullable() }))
    .max(aiPlanLimits.newLists + aiPlanLimits.existing).refine(uniqueRefs),
  tasks: z.array(z.object({
    ref,
    title: text(aiPlanLimits.titleChars),
    notes: z.string().max(aiPlanLimits.notesChars).nullable(),
    importance: planLevel,
    urgency: planLevel,
    due: realDate.nullable(),
    start: realDate.nullable(),
    estimateMinutes: z.number().int().min(1).max(aiPlanLimits.estimateMinutes).nullable(),
    listRef: ref,
    parentRef: ref.nullable(),
  })).max(aiPlanLimits.tasks).refine(uniqueRefs),
});

/** The answer when it fits the format, else null. */
export function parseAiAnswer<T>(schema: z.ZodType<T, z.ZodTypeDef, unknown>, body: unknown): T | null {
  const parsed = boundedSafeParse(schema, body);
  return parsed.success ? parsed.data : null;
}
