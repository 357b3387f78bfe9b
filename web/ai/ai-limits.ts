// What an AI request may carry and what an answer may hold. Lengths count
// UTF-16 code units, as the request and answer formats do.
import { K } from '../core/k';

export const aiRequestCaps = Object.freeze({
  title: 500, notes: 4000, subtasks: 50, subtaskChars: 300, weekTasks: 40, count: 1_000_000,
});

export const aiAnswerCaps = Object.freeze({ subtasks: 5, subtaskChars: 200, reasonChars: 300, summaryChars: 1200 });

export const aiPlanInputLimits = Object.freeze({ goal: 2000, names: 200, nameChars: 200, timeZone: 64 });

export const aiPlanLimits = Object.freeze({
  newProjects: 3, newLists: 6, existing: 20, tasks: 40, depth: 3, titleChars: 200, notesChars: 500, refChars: 40,
  horizonDays: 731, estimateMinutes: 10080,
});

export const aiRoutes = Object.freeze({
  status: '/api/ai/status',
  subtasks: '/api/ai/subtasks',
  priority: '/api/ai/priority',
  summary: '/api/ai/summary',
  plan: '/api/ai/plan',
});

/** Every request ends by this time; a hung server would otherwise hold the status refresh for good. */
export const aiRequestTimeoutMs = K.syncRequestTimeoutSec * 1000;
/** A plan takes the server longer to write. */
export const aiPlanTimeoutMs = aiRequestTimeoutMs * 4;
