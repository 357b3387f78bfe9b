// The cloud provider: the four AI routes of the account server, each answer
// checked against its format before anything reaches a caller.
import { AccountError, type AccountRequest } from '../accounts/account-http';
import type { z } from 'zod';
import { AiAbortError, AiCloudError, aiCloudErrorOf, throwIfAiAborted } from './ai-errors';
import { aiPlanAnswerSchema, aiPriorityAnswerSchema, aiSubtasksAnswerSchema, aiSummaryAnswerSchema, parseAiAnswer } from './ai-formats';
import { aiPlanTimeoutMs, aiRequestCaps, aiRequestTimeoutMs, aiRoutes } from './ai-limits';
import { timedRequest, type AiTimers } from './ai-timeout';
import { withPreselection, type AiLang, type AiProvider, type AiTaskInput, type AiWeekInput } from './ai-types';

export type CloudAiClientOptions = {
  readonly request: AccountRequest;
  readonly lang: () => AiLang;
  /** Told after every answer: the failure it stood for, or null. */
  readonly onAnswer?: (error: AiCloudError | null) => void;
  readonly timeoutMs?: number;
  readonly planTimeoutMs?: number;
  readonly timers?: AiTimers;
};

/** The text cut to `max` code units, never leaving half of a surrogate pair. */
export function cutText(text: string, max: number): string {
  if (text.length <= max) return text;
  const code = text.charCodeAt(max - 1);
  return text.slice(0, code >= 0xd800 && code <= 0xdbff ? max - 1 : max);
}

const taskOf = (input: AiTaskInput) => ({
  title: cutText(input.title, aiRequestCaps.title),
  notes: input.notes === null ? null : cutText(input.notes, aiRequestCaps.notes),
  due: input.due,
});

export const subtasksBodyTask = (input: AiTaskInput) => ({
  ...taskOf(input),
  subtasks: (input.subtasks ?? []).slice(0, aiRequestCaps.subtasks).map((t) => cutText(t, aiRequestCaps.subtaskChars)),
});

export const weekBody = (input: AiWeekInput) => ({
  doneThisWeek: input.doneThisWeek,
  overdue: input.overdue,
  tasks: input.tasks.slice(0, aiRequestCaps.weekTasks).map((t) => cutText(t.title, aiRequestCaps.subtaskChars)),
});

export function createCloudAiClient(options: CloudAiClientOptions): Required<AiProvider> {
  const quick = timedRequest(options.request, options.timeoutMs ?? aiRequestTimeoutMs, options.timers);
  const slow = timedRequest(options.request, options.planTimeoutMs ?? aiPlanTimeoutMs, options.timers);

  async function post<T>(route: string, body: Record<string, unknown>, schema: z.ZodType<T, z.ZodTypeDef, unknown>, signal: AbortSignal | undefined): Promise<T> {
    throwIfAiAborted(signal);
    const send = route === aiRoutes.plan ? slow : quick;
    let answer: Awaited<ReturnType<AccountRequest>>;
    try {
      answer = await send('POST', route, { consent: true, lang: options.lang(), ...body }, signal);
    } catch (error) {
      throwIfAiAborted(signal);
      if (error instanceof AiCloudError || error instanceof AiAbortError) throw error;
      if (error instanceof AccountError) throw new AiCloudError('failed');
      throw error;
    }
    throwIfAiAborted(signal);
    if (answer.status < 200 || answer.status > 299) {
      const error = aiCloudErrorOf(answer.status, answer.body);
      options.onAnswer?.(error);
      throw error;
    }
    options.onAnswer?.(null);
    const parsed = parseAiAnswer(schema, answer.body);
    if (parsed === null) throw new AiCloudError('failed');
    return parsed;
  }

  return {
    async suggestSubtasks(input, { signal }) {
      const answer = await post(aiRoutes.subtasks, { task: subtasksBodyTask(input) }, aiSubtasksAnswerSchema, signal);
      return withPreselection(answer.subtasks);
    },
    async prioritize(input, { signal }) {
      const { importance, urgency, reason } = await post(aiRoutes.priority, { task: taskOf(input) }, aiPriorityAnswerSchema, signal);
      return { importance, urgency, reason };
    },
    async summarize(input, { signal }) {
      return (await post(aiRoutes.summary, { week: weekBody(input) }, aiSummaryAnswerSchema, signal)).summary;
    },
    plan: (request, { signal }) => post(aiRoutes.plan, { plan: request }, aiPlanAnswerSchema, signal),
  };
}
