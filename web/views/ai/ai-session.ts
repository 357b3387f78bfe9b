// The editor's AI sessions, one per task and window: the phase of the last
// request, its results and where focus goes next. At most one request runs
// per task; a late answer after a cancel or a newer request is dropped.
import type { AppContainer } from '../../app/app';
import { aiAvailability } from '../../ai/ai-choice';
import { isAiExcluded, aiSubtaskTitles, type AiTaskSnapshot } from '../../ai/ai-context';
import { AiAbortError, AiCloudError } from '../../ai/ai-errors';
import type { AiCopy, AiPriorityAnswer, AiProviderChoice, AiTaskInput } from '../../ai/ai-types';
import { bumpVersion, useVersion } from './versioned';

export type AiCap = 'subtasks' | 'priority';
export type AiPhase = 'idle' | 'thinking' | 'error' | 'offline' | 'quota' | 'locked' | 'notConfigured' | 'priority' | 'empty' | 'consent';
export type AiFocus =
  | { readonly to: 'cancel' | 'retry' | 'allow' | 'callout' | 'aisub' | 'importance' }
  | { readonly to: 'suggest'; readonly cap: AiCap }
  | { readonly to: 'row'; readonly id: string };

export type AiSession = {
  readonly phase: AiPhase;
  readonly cap: AiCap | null;
  readonly results: readonly { readonly title: string; readonly picked: boolean }[] | null;
  readonly priority: AiPriorityAnswer | null;
  readonly focus: AiFocus | null;
  readonly resetsAt: string | null;
};

const idle: AiSession = { phase: 'idle', cap: null, results: null, priority: null, focus: null, resetsAt: null };

type Sessions = {
  readonly byTask: Map<string, AiSession>;
  readonly running: Map<string, AbortController>;
  readonly listeners: Set<() => void>;
  version: number;
};

const all = new WeakMap<object, Sessions>();

export function aiSessionsOf(app: object): Sessions {
  let sessions = all.get(app);
  if (!sessions) {
    sessions = { byTask: new Map(), running: new Map(), listeners: new Set(), version: 0 };
    all.set(app, sessions);
  }
  return sessions;
}

export const aiSessionOf = (app: object, taskId: string): AiSession => aiSessionsOf(app).byTask.get(taskId) ?? idle;

export function setAiSession(app: object, taskId: string, fields: Partial<AiSession>): void {
  const sessions = aiSessionsOf(app);
  sessions.byTask.set(taskId, { ...aiSessionOf(app, taskId), ...fields });
  bumpVersion(sessions);
}

export function useAiSession(app: object, taskId: string): AiSession {
  useVersion(aiSessionsOf(app));
  return aiSessionOf(app, taskId);
}

function failurePhase(error: unknown): Partial<AiSession> {
  if (error instanceof AiCloudError && error.kind === 'quota') return { phase: 'quota', resetsAt: error.resetsAt, focus: { to: 'retry' } };
  if (error instanceof AiCloudError && error.kind === 'unavailable') return { phase: 'notConfigured', focus: { to: 'retry' } };
  return { phase: 'error', focus: { to: 'retry' } };
}

function send(choice: AiProviderChoice, cap: AiCap, input: AiTaskInput, options: { copy: AiCopy; signal: AbortSignal }) {
  const provider = choice.provider;
  if (cap === 'subtasks') {
    if (!provider?.suggestSubtasks) return Promise.reject(new Error('no subtask suggestions'));
    return provider.suggestSubtasks(input, options).then((list) => ({ cap, list }) as const);
  }
  if (!provider?.prioritize) return Promise.reject(new Error('no priority suggestions'));
  return provider.prioritize(input, options).then((answer) => ({ cap, answer }) as const);
}

export function runAiSuggestion(app: AppContainer, snapshot: AiTaskSnapshot, choice: AiProviderChoice, cap: AiCap, copy: AiCopy): void {
  const sessions = aiSessionsOf(app);
  const id = snapshot.id;
  if (sessions.running.has(id)) return;
  const gate = aiAvailability(app, choice.meta);
  if (gate === 'unavailable' || !choice.provider) return;
  const model = app.readModel.store.getState().model;
  if (choice.meta.requiresConsent && model && isAiExcluded(model, id)) return setAiSession(app, id, { phase: 'locked', cap, results: null, focus: { to: 'retry' } });
  if (gate === 'consent') return setAiSession(app, id, { phase: 'consent', cap, results: null, focus: { to: 'allow' } });
  if (gate === 'offline') return setAiSession(app, id, { phase: 'offline', cap, focus: { to: 'retry' } });
  const controller = new AbortController();
  sessions.running.set(id, controller);
  setAiSession(app, id, { phase: 'thinking', cap, results: null, priority: null, focus: { to: 'cancel' } });
  const input: AiTaskInput = { title: snapshot.title, notes: snapshot.notes, due: snapshot.due, subtasks: model ? aiSubtaskTitles(model, id) : [] };
  const counts = () => {
    const mine = sessions.running.get(id) === controller && !controller.signal.aborted;
    if (sessions.running.get(id) === controller) sessions.running.delete(id);
    return mine;
  };
  send(choice, cap, input, { copy, signal: controller.signal }).then(
    (answer) => {
      if (!counts()) return;
      if (answer.cap === 'priority') return setAiSession(app, id, { phase: 'priority', priority: answer.answer, focus: { to: 'callout' } });
      if (answer.list.length === 0) return setAiSession(app, id, { phase: 'empty', focus: { to: 'suggest', cap } });
      setAiSession(app, id, { phase: 'idle', results: answer.list.map((s) => ({ title: s.title, picked: s.preselected })), focus: { to: 'aisub' } });
    },
    (error: unknown) => {
      if (!counts() || error instanceof AiAbortError) return;
      setAiSession(app, id, failurePhase(error));
    },
  );
}

export function cancelAiSuggestion(app: object, taskId: string, cap: AiCap | null): void {
  const sessions = aiSessionsOf(app);
  sessions.running.get(taskId)?.abort();
  sessions.running.delete(taskId);
  setAiSession(app, taskId, { phase: 'idle', focus: { to: 'suggest', cap: cap ?? 'subtasks' } });
}
