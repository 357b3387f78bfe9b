// A plan through the cloud provider against the scripted loopback AI server:
// nothing is sent before consent, Allow sends the held request, and a quota
// or an unavailable answer ends in its phase.
import { beforeEach, describe, expect, it } from 'vitest';
import type { AiServer } from '../../../testing/ai-server';
import { currentAiProvider } from '../../ai/ai-choice';
import { recordAiConsent } from '../../ai/ai-consent';
import { cloudAiService } from '../../ai/ai-service';
import { serverSource, testAiApp, useAiServer } from '../../ai/testing/ai-app';
import { runAiPlan, type PlanCopy } from './plan-actions';
import type { PlanRequest } from './plan-request';
import { aiPlanSession, planRequestInFlight } from './plan-session';

const aiServer = useAiServer();
let server: AiServer;
beforeEach(() => {
  server = aiServer();
});

const text: PlanCopy = { copy: { tt: (key) => key, all: () => [] }, lang: 'en' };
const names = { lists: [{ id: 'l_move', name: 'Move' }], projects: [] };
const request: PlanRequest = { goal: 'Move flat', today: '2026-12-18', timeZone: 'UTC+00:00', finishBy: null, target: null, lists: ['Move', 'Gone'], projects: [] };
const planPosts = () => server.requests.filter((r) => r.path === '/api/ai/plan');

async function cloudApp() {
  const app = testAiApp(serverSource(server.url));
  await cloudAiService(app).refresh();
  return app;
}

async function settled(app: object) {
  await expect.poll(() => planRequestInFlight(app)).toBe(false);
  return aiPlanSession(app).session;
}

describe('a plan from the cloud provider', () => {
  it('holds the request for consent, then Allow sends it and the answer is matched to the user\'s list', async () => {
    const app = await cloudApp();
    runAiPlan(app, currentAiProvider(app), text, request, names);
    expect(aiPlanSession(app).session).toMatchObject({ phase: 'consent', payload: request });
    expect(planPosts()).toHaveLength(0);
    recordAiConsent(app);
    runAiPlan(app, currentAiProvider(app), text, request, names);
    const session = await settled(app);
    expect(session.phase).toBe('review');
    expect(session.draft?.lists[0]).toMatchObject({ name: 'Move', mode: 'new' });
    // A name that no longer exists is not sent.
    expect(planPosts().map((r) => r.body)).toEqual([expect.objectContaining({ consent: true, lang: 'en', plan: { ...request, lists: ['Move'] } })]);
  });

  it.each([
    [{ status: 429, body: { error: 'ai_quota', resetsAt: '2026-12-19T00:00:00.000Z' } }, { phase: 'limit', resetsAt: '2026-12-19T00:00:00.000Z' }],
    [{ status: 403, body: { error: 'ai_unavailable' } }, { phase: 'notConfigured' }],
    [{ status: 503, body: { error: 'ai_provider_unavailable', retryable: true } }, { phase: 'error' }],
    [{ body: { projects: [], lists: [], tasks: [] } }, { phase: 'empty' }],
  ])('ends an answer %j in %j', async (script, expected) => {
    const app = await cloudApp();
    recordAiConsent(app);
    server.answer('/api/ai/plan', script);
    runAiPlan(app, currentAiProvider(app), text, request, names);
    expect(await settled(app)).toMatchObject(expected);
  });
});
