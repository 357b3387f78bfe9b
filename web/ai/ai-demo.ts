// The demo provider: fixed heuristics that run in the window, no network.
import { cutText } from './ai-cloud-client';
import { throwIfAiAborted } from './ai-errors';
import { aiAnswerCaps, aiPlanLimits } from './ai-limits';
import {
  withPreselection, type AiCopy, type AiLevel, type AiPlan, type AiPlanner, type AiPriorityAnswer, type AiProvider,
  type AiSubtaskSuggestion, type AiTaskInput, type AiWeekInput,
} from './ai-types';

const stepKeys = ['ai.demo.plan', 'ai.demo.do', 'ai.demo.review'] as const;

export function demoSubtaskTitles(input: AiTaskInput, copy: AiCopy): string[] {
  const parts = (input.notes ?? '').split(/\r?\n|[.;؛]/).map((p) => p.trim()).filter((p) => p !== '');
  if (parts.length > 0) return parts.slice(0, aiAnswerCaps.subtasks);
  const title = input.title.trim();
  return title === '' ? [] : stepKeys.map((key) => copy.tt(key, { title }));
}

/** Every text of the message in every language, split at commas (Latin and Arabic). */
export function demoKeywords(copy: AiCopy, key: string): string[] {
  return copy.all(key).flatMap((text) => text.split(/[,،]/)).map((k) => k.trim().toLowerCase()).filter((k) => k !== '');
}

function levelOf(text: string, own: readonly string[], low: readonly string[]): AiLevel {
  if (own.some((k) => text.includes(k))) return 'high';
  return low.some((k) => text.includes(k)) ? 'low' : 'medium';
}

function reasonKey(input: AiTaskInput, importance: AiLevel, urgency: AiLevel): string {
  if (input.due === 'overdue') return 'ai.demo.reasonOverdue';
  if (input.due === 'today') return 'ai.demo.reasonDueToday';
  if (importance === 'high') return 'ai.demo.reasonImportant';
  if (urgency === 'high') return 'ai.demo.reasonUrgent';
  if (importance === 'low' || urgency === 'low') return 'ai.demo.reasonLow';
  return 'ai.demo.reasonDefault';
}

export function demoPriority(input: AiTaskInput, copy: AiCopy): AiPriorityAnswer {
  const text = `${input.title} ${input.notes ?? ''}`.toLowerCase();
  const low = demoKeywords(copy, 'ai.demo.keywords.low');
  const importance = levelOf(text, demoKeywords(copy, 'ai.demo.keywords.important'), low);
  const urgency = input.due === 'overdue' || input.due === 'today' ? 'high' : levelOf(text, demoKeywords(copy, 'ai.demo.keywords.urgent'), low);
  return { importance, urgency, reason: copy.tt(reasonKey(input, importance, urgency)) };
}

export const demoAiProvider: AiProvider = Object.freeze({
  async suggestSubtasks(input: AiTaskInput, { signal, copy }: { signal?: AbortSignal; copy: AiCopy }): Promise<AiSubtaskSuggestion[]> {
    throwIfAiAborted(signal);
    return withPreselection(demoSubtaskTitles(input, copy));
  },
  async prioritize(input: AiTaskInput, { signal, copy }: { signal?: AbortSignal; copy: AiCopy }): Promise<AiPriorityAnswer> {
    throwIfAiAborted(signal);
    return demoPriority(input, copy);
  },
});

export const demoPlanner: AiPlanner = Object.freeze({
  async plan(request, { signal, copy }): Promise<AiPlan> {
    throwIfAiAborted(signal);
    const goal = cutText(request.goal.replace(/\s+/g, ' ').trim(), 60);
    const target = request.target;
    const projects = target?.kind === 'project' ? [{ ref: 'p1', name: target.name, isNew: false }] : [];
    const list = {
      ref: 'l1', name: target?.kind === 'list' ? target.name : goal, isNew: target?.kind !== 'list', projectRef: projects.length > 0 ? 'p1' : null,
    };
    const tasks = stepKeys.map((key, i) => ({
      ref: `t${i + 1}`, title: cutText(copy.tt(key, { title: goal }), aiPlanLimits.titleChars), notes: null,
      importance: 'none' as const, urgency: 'none' as const, due: i === stepKeys.length - 1 ? request.finishBy : null,
      start: null, estimateMinutes: null, listRef: 'l1', parentRef: null,
    }));
    return { projects, lists: [list], tasks };
  },
});

/** The fixed sample sentence of the week summary; the data does not change it. */
export async function demoWeekSummary(_input: AiWeekInput, { copy, signal }: { copy: AiCopy; signal?: AbortSignal }): Promise<string> {
  throwIfAiAborted(signal);
  return copy.tt('ai.weekSummaryText');
}
