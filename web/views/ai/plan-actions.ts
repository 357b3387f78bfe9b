// What the plan dialog's buttons do: submit, run the request, allow, save
// the reviewed plan as one command and undo it.
import type { AppContainer } from '../../app/app';
import { aiAvailability, currentAiProvider, plannerOf } from '../../ai/ai-choice';
import type { AiApp } from '../../ai/ai-app';
import { recordAiConsent } from '../../ai/ai-consent';
import { aiCommandIds, ensureAiCommands as ensureAiFamily } from '../../ai/ai-commands';
import { aiPlanNames } from '../../ai/ai-context';
import { savePlanNamesHold } from '../../ai/ai-runs';
import type { AiCopy, AiLang, AiProviderChoice } from '../../ai/ai-types';
import { planReviewDraftOf, savePlanInputOf, type PlanNames } from './plan-draft';
import { aiPlanRequestOf, finishByError, recheckPlanRequest, type PlanRequest } from './plan-request';
import { aiPlanSession, patchAiPlanSession, planFailurePhase, startPlanRequest } from './plan-session';

export type PlanApp = AppContainer;
export type PlanCopy = { readonly copy: AiCopy; readonly lang: AiLang };

const emptyNames: PlanNames = { lists: [], projects: [] };
export const currentPlanNames = (app: PlanApp): PlanNames => {
  const model = app.readModel.store.getState().model;
  return model ? aiPlanNames(model) : emptyNames;
};

/** Registers the AI commands unless the given one already is. */
export function ensureAiCommands(app: Pick<PlanApp, 'commands'>, id: string = aiCommandIds.savePlan): void {
  ensureAiFamily(app.commands, id);
}

export function runAiPlan(app: AiApp, choice: AiProviderChoice | null, text: PlanCopy, request: PlanRequest, names: PlanNames): void {
  if (aiPlanSession(app).controller !== null) return;
  if (!choice) return patchAiPlanSession(app, { phase: 'off' });
  const planner = plannerOf(choice.provider);
  const gate = aiAvailability(app, choice.meta);
  if (gate === 'unavailable' || !planner) return patchAiPlanSession(app, { phase: 'notConfigured' });
  if (gate === 'consent') return patchAiPlanSession(app, { phase: 'consent', payload: request });
  if (gate === 'offline') return;
  const sent = recheckPlanRequest(request, names);
  startPlanRequest(app, (signal) => planner.plan(sent, { copy: text.copy, signal, lang: text.lang }), (outcome) => {
    if (!outcome.ok) {
      const failure = planFailurePhase(outcome.error);
      if (failure) patchAiPlanSession(app, failure);
      return;
    }
    const draft = planReviewDraftOf(outcome.value, names);
    patchAiPlanSession(app, { phase: outcome.value.tasks.length === 0 ? 'empty' : 'review', draft, editing: null });
  });
  patchAiPlanSession(app, { phase: 'loading', payload: sent, saveFailed: false, editing: null });
}

export function submitAiPlan(app: PlanApp, text: PlanCopy): void {
  if (aiPlanSession(app).controller !== null) return;
  const s = aiPlanSession(app).session;
  const now = app.platform.clock.now();
  const names = currentPlanNames(app);
  const request = aiPlanRequestOf(s, names, now);
  const goalError = request.goal === '';
  const dateError = finishByError(s.finishBy, request.today);
  if (goalError || dateError) return patchAiPlanSession(app, { goalError, dateError });
  patchAiPlanSession(app, { goalError: false, dateError: false });
  runAiPlan(app, currentAiProvider(app), text, request, names);
}

/** Regenerate, Retry and Allow: the held request again, or back to the form without one. */
export function rerunAiPlan(app: PlanApp, text: PlanCopy): void {
  const payload = aiPlanSession(app).session.payload;
  if (!payload) return patchAiPlanSession(app, { phase: 'input' });
  runAiPlan(app, currentAiProvider(app), text, payload, currentPlanNames(app));
}

export function allowAiPlan(app: PlanApp, text: PlanCopy): void {
  if (aiPlanSession(app).controller !== null) return;
  recordAiConsent(app);
  rerunAiPlan(app, text);
}

function listNameOf(app: PlanApp, listId: string | null, fallback: string): string {
  const model = app.readModel.store.getState().model;
  return model?.lists.find((e) => e.list.id === listId)?.list.title ?? fallback;
}

export async function saveAiPlan(app: PlanApp): Promise<void> {
  const holder = aiPlanSession(app);
  const epoch = holder.epoch;
  const { draft, phase } = holder.session;
  const input = draft && phase === 'review' ? savePlanInputOf(draft) : null;
  if (!input) return;
  if (!savePlanNamesHold(input, currentPlanNames(app))) return patchAiPlanSession(app, { saveFailed: true });
  patchAiPlanSession(app, { phase: 'saving', saveFailed: false });
  ensureAiCommands(app);
  const firstList = input.lists.find((l) => l.key === input.tasks[0]?.listKey);
  const outcome = await app.commands.run(aiCommandIds.savePlan, input);
  if (holder.epoch !== epoch) return;
  if (!outcome.ok) return patchAiPlanSession(app, { phase: 'review', saveFailed: true });
  const listId = typeof outcome.result.consequences?.firstListId === 'string' ? outcome.result.consequences.firstListId : null;
  patchAiPlanSession(app, {
    phase: 'saved',
    saved: { count: input.tasks.length, listId, listName: listNameOf(app, listId, firstList?.name ?? ''), slotId: outcome.slot?.id ?? null },
  });
}

/** Undoes the saved plan while the undo slot is still the plan's, then closes. True when it did. */
export async function undoAiPlan(app: PlanApp): Promise<boolean> {
  const slotId = aiPlanSession(app).session.saved?.slotId ?? null;
  if (slotId === null || app.undo.current()?.id !== slotId) return false;
  const outcome = await app.undo.run();
  return outcome.ok;
}
