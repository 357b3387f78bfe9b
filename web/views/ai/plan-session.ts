// The plan dialog's session, one per app object: its phase and fields, the
// request in flight and an epoch that guards answers and saves across a
// close and reopen.
import type { AppContainer } from '../../app/app';
import { AiAbortError, AiCloudError } from '../../ai/ai-errors';
import type { PlanDraft } from './plan-draft';
import { aiPlanGoalMax, type PlanRequest } from './plan-request';
import { bumpVersion, useVersion } from './versioned';

export type AiPlanPhase = 'input' | 'consent' | 'loading' | 'review' | 'saving' | 'saved' | 'limit' | 'off' | 'notConfigured' | 'error' | 'empty';

export type AiPlanSaved = { readonly count: number; readonly listId: string | null; readonly listName: string; readonly slotId: string | null };

export type AiPlanSession = {
  readonly phase: AiPlanPhase;
  readonly goal: string;
  readonly finishBy: string;
  readonly target: string;
  readonly useNames: boolean;
  readonly draft: PlanDraft | null;
  readonly editing: string | null;
  readonly resetsAt: string | null;
  readonly saved: AiPlanSaved | null;
  readonly saveFailed: boolean;
  readonly goalError: boolean;
  readonly dateError: boolean;
  readonly payload: PlanRequest | null;
};

export const aiPlanOverlayType = 'aiPlan';

const initialSession = (goal: string): AiPlanSession => ({
  phase: 'input', goal: goal.slice(0, aiPlanGoalMax), finishBy: '', target: '', useNames: true, draft: null, editing: null,
  resetsAt: null, saved: null, saveFailed: false, goalError: false, dateError: false, payload: null,
});

type Holder = {
  epoch: number;
  controller: AbortController | null;
  session: AiPlanSession;
  version: number;
  readonly listeners: Set<() => void>;
};

const holders = new WeakMap<object, Holder>();

export function aiPlanSession(app: object): Holder {
  let holder = holders.get(app);
  if (!holder) {
    holder = { epoch: 0, controller: null, session: initialSession(''), version: 0, listeners: new Set() };
    holders.set(app, holder);
  }
  return holder;
}

export function patchAiPlanSession(app: object, fields: Partial<AiPlanSession>): void {
  const holder = aiPlanSession(app);
  holder.session = { ...holder.session, ...fields };
  bumpVersion(holder);
}

export function useAiPlanSession(app: object): AiPlanSession {
  const holder = aiPlanSession(app);
  useVersion(holder);
  return holder.session;
}

function abortInFlight(holder: Holder): void {
  holder.controller?.abort();
  holder.controller = null;
}

export function openAiPlan(app: Pick<AppContainer, 'ui'>, goal = ''): void {
  const holder = aiPlanSession(app);
  holder.epoch += 1;
  abortInFlight(holder);
  holder.session = initialSession(goal);
  patchAiPlanSession(app, {});
  app.ui.patch({ overlay: { type: aiPlanOverlayType } });
}

export function closeAiPlan(app: Pick<AppContainer, 'ui'>): void {
  const holder = aiPlanSession(app);
  holder.epoch += 1;
  abortInFlight(holder);
  const overlay = app.ui.get().overlay as { type?: string } | null;
  if (overlay?.type === aiPlanOverlayType) app.ui.patch({ overlay: null });
}

export function cancelAiPlanRequest(app: object): void {
  abortInFlight(aiPlanSession(app));
  patchAiPlanSession(app, { phase: 'input' });
}

/** Starts a request unless one is in flight; the settled promise counts only while it is still the one in flight. */
export function startPlanRequest<T>(app: object, send: (signal: AbortSignal) => Promise<T>, settle: (outcome: { ok: true; value: T } | { ok: false; error: unknown }) => void): boolean {
  const holder = aiPlanSession(app);
  if (holder.controller !== null) return false;
  const controller = new AbortController();
  holder.controller = controller;
  const counts = () => {
    const mine = holder.controller === controller && !controller.signal.aborted;
    if (holder.controller === controller) holder.controller = null;
    return mine;
  };
  send(controller.signal).then(
    (value) => counts() && settle({ ok: true, value }),
    (error: unknown) => counts() && settle({ ok: false, error }),
  );
  return true;
}

export const planRequestInFlight = (app: object): boolean => aiPlanSession(app).controller !== null;

/** The phase a failed plan request ends in, or null when nothing shows. */
export function planFailurePhase(error: unknown): Partial<AiPlanSession> | null {
  if (error instanceof AiAbortError) return null;
  if (error instanceof AiCloudError && error.kind === 'quota') return { phase: 'limit', resetsAt: error.resetsAt };
  if (error instanceof AiCloudError && error.kind === 'unavailable') return { phase: 'notConfigured' };
  return { phase: 'error' };
}
