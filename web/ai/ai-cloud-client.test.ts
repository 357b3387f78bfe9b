// The cloud client against a scripted loopback AI server through the
// platform's fetch and the account request function, as a window sends.
import { beforeEach, describe, expect, it } from 'vitest';
import type { AiScript, AiServer } from '../../testing/ai-server';
import { AiAbortError, AiCloudError } from './ai-errors';
import { cloudAiService } from './ai-service';
import type { AiPlan, AiProvider } from './ai-types';
import { serverSource, testAiApp, useAiServer, type TestAiApp } from './testing/ai-app';

const aiServer = useAiServer();
let server: AiServer;
beforeEach(() => {
  server = aiServer();
});

const copy = { tt: (key: string) => key, all: () => [] };
const task = { title: 'Move flat', notes: 'Before June', subtasks: ['Call landlord'], due: 'future' as const };

async function connected(timeoutMs?: number): Promise<{ app: TestAiApp; provider: Required<AiProvider> }> {
  const app = testAiApp(serverSource(server.url));
  const service = cloudAiService(app, { timeoutMs });
  await service.refresh();
  const provider = service.provider();
  if (!provider) throw new Error('the cloud provider is not available');
  return { app, provider: provider as Required<AiProvider> };
}

const kindOf = async (work: Promise<unknown>) => {
  const error = await work.then(() => null, (e: unknown) => e);
  return error instanceof AiCloudError ? error.kind : error;
};

const plan = (patch: Partial<AiPlan> = {}): AiPlan => ({
  projects: [{ ref: 'p1', name: 'Home', isNew: false }],
  lists: [{ ref: 'l1', name: 'Move', isNew: true, projectRef: 'p1' }],
  tasks: [{ ref: 't1', title: 'Book', notes: null, importance: 'low', urgency: 'none', due: '2026-12-20', start: null, estimateMinutes: 90, listRef: 'l1', parentRef: null }],
  ...patch,
});
const planTask = (patch: Record<string, unknown>) => plan({ tasks: [{ ...plan().tasks[0], ...patch } as AiPlan['tasks'][number]] });
const planRequest = { goal: 'Move', today: '2026-12-18', timeZone: 'UTC+00:00', finishBy: null, target: null, lists: [], projects: [] };

describe('a cloud request', () => {
  // The failure classes, first match wins: quota needs both the status and the code.
  it.each<[string, AiScript, string]>([
    ['429 with ai_quota', { status: 429, body: { error: 'ai_quota', resetsAt: '2026-12-19T00:00:00Z' } }, 'quota'],
    ['429 without ai_quota', { status: 429, body: { error: 'other' } }, 'failed'],
    ['ai_unavailable on any status', { status: 400, body: { error: 'ai_unavailable' } }, 'unavailable'],
    ['404', { status: 404 }, 'unavailable'],
    ['ai_provider_unavailable', { status: 500, body: { error: 'ai_provider_unavailable', retryable: true } }, 'provider'],
    ['503', { status: 503 }, 'provider'],
    ['504 as an HTML page', { status: 504, raw: { text: '<html>gateway</html>', type: 'text/html' } }, 'provider'],
    ['500', { status: 500, body: {} }, 'failed'],
    ['a redirect', { redirect: 'http://127.0.0.1:1/elsewhere' }, 'failed'],
    ['a reset connection', { reset: true }, 'failed'],
    ['an HTML page with 200', { raw: { text: '<html>hi</html>', type: 'text/html' } }, 'failed'],
  ])('classifies %s', async (_label, script, kind) => {
    const { provider } = await connected();
    server.answer('/api/ai/priority', script);
    expect(await kindOf(provider.prioritize(task, { copy }))).toBe(kind);
  });

  // Answers that break their format are refused whole; extra fields are ignored.
  it.each<[string, string, unknown, boolean]>([
    ['five sub-tasks', '/api/ai/subtasks', { subtasks: ['a', 'b', 'c', 'd', 'e'], extra: 1 }, true],
    ['six sub-tasks', '/api/ai/subtasks', { subtasks: ['a', 'b', 'c', 'd', 'e', 'f'] }, false],
    ['an empty sub-task', '/api/ai/subtasks', { subtasks: ['a', ''] }, false],
    ['a sub-task over 200', '/api/ai/subtasks', { subtasks: ['x'.repeat(201)] }, false],
    ['a number for a sub-task', '/api/ai/subtasks', { subtasks: [3] }, false],
    ['a level outside the three', '/api/ai/priority', { importance: 'none', urgency: 'low', reason: 'r' }, false],
    ['a reason over 300', '/api/ai/priority', { importance: 'low', urgency: 'low', reason: 'r'.repeat(301) }, false],
    ['an empty summary', '/api/ai/summary', { summary: '' }, false],
    ['a summary of 1200', '/api/ai/summary', { summary: 's'.repeat(1200) }, true],
    ['a valid plan', '/api/ai/plan', plan(), true],
    ['a plan date that does not exist', '/api/ai/plan', planTask({ due: '2026-02-30' }), false],
    ['an estimate of 0', '/api/ai/plan', planTask({ estimateMinutes: 0 }), false],
    ['an estimate of 10081', '/api/ai/plan', planTask({ estimateMinutes: 10081 }), false],
    ['an estimate of 1.5', '/api/ai/plan', planTask({ estimateMinutes: 1.5 }), false],
    ['41 tasks', '/api/ai/plan', plan({ tasks: Array.from({ length: 41 }, (_, i) => ({ ...plan().tasks[0], ref: `t${i}` } as AiPlan['tasks'][number])) }), false],
    ['repeated task refs', '/api/ai/plan', plan({ tasks: [plan().tasks[0], plan().tasks[0]] as AiPlan['tasks'] }), false],
    ['repeated list refs', '/api/ai/plan', plan({ lists: [plan().lists[0], plan().lists[0]] as AiPlan['lists'] }), false],
    ['a plan without projects', '/api/ai/plan', { lists: [], tasks: [] }, false],
  ])('checks an answer with %s', async (_label, path, body, accepted) => {
    const { provider } = await connected();
    server.answer(path, { body });
    const run = {
      '/api/ai/subtasks': () => provider.suggestSubtasks(task, { copy }),
      '/api/ai/priority': () => provider.prioritize(task, { copy }),
      '/api/ai/summary': () => provider.summarize({ scope: null, doneThisWeek: 1, overdue: 0, tasks: [] }, { copy }),
      '/api/ai/plan': () => provider.plan(planRequest, { copy, lang: 'en' }),
    }[path];
    const kind = await kindOf(run?.() ?? Promise.reject(new Error(path)));
    expect(kind === null ? 'accepted' : kind).toBe(accepted ? 'accepted' : 'failed');
  });

  it('preselects every suggestion but the last', async () => {
    const { provider } = await connected();
    server.answer('/api/ai/subtasks', { body: { subtasks: ['a', 'b', 'c'] } });
    expect((await provider.suggestSubtasks(task, { copy })).map((s) => s.preselected)).toEqual([true, true, false]);
  });

  it('sends consent, the language and texts cut to their caps, and no ids', async () => {
    const { app, provider } = await connected();
    app.prefs = { ...app.prefs, language: 'ar' };
    const long = { title: 't'.repeat(600), notes: 'n'.repeat(5000), subtasks: Array.from({ length: 60 }, () => 's'.repeat(400)), due: null };
    await provider.suggestSubtasks(long, { copy });
    const week = { scope: 'prj_1', doneThisWeek: 3, overdue: 1, tasks: Array.from({ length: 45 }, (_, i) => ({ id: `task_${i}`, title: 'w'.repeat(350) })) };
    await provider.summarize(week, { copy });
    const [sub, sum] = server.requests.filter((r) => r.method === 'POST').map((r) => r.body as Record<string, never>);
    expect(sub).toMatchObject({ consent: true, lang: 'ar' });
    const sent = (sub as unknown as { task: { title: string; notes: string; subtasks: string[]; due: null } }).task;
    expect([sent.title.length, sent.notes.length, sent.subtasks.length, sent.subtasks[0]?.length, sent.due]).toEqual([500, 4000, 50, 300, null]);
    const sentWeek = (sum as unknown as { week: { tasks: string[]; doneThisWeek: number } }).week;
    expect([sentWeek.tasks.length, sentWeek.tasks[0]?.length, sentWeek.doneThisWeek]).toEqual([40, 300, 3]);
    expect(JSON.stringify(sum)).not.toContain('task_');
  });
});

describe('tokens', () => {
  it('refreshes once after a refused token and repeats the request once', async () => {
    const { app, provider } = await connected();
    await app.saveTokens('srv_home', 'stale');
    server.token = 'fresh-only';
    expect((await provider.prioritize(task, { copy })).importance).toBe('high');
    expect(server.requests.map((r) => r.path)).toEqual(['/api/ai/status', '/api/ai/priority', '/api/auth/refresh', '/api/ai/priority']);
    expect(server.requests.at(-1)?.authorization).toBe('Bearer access-1');
  });

  it('takes a 401 that outlives a good refresh as unavailable, repeating the request only once', async () => {
    const { app, provider } = await connected();
    await app.saveTokens('srv_home', 'stale');
    server.refusesAll = true;
    expect(await kindOf(provider.prioritize(task, { copy }))).toBe('unavailable');
    expect(server.requests.map((r) => r.path).slice(1)).toEqual(['/api/ai/priority', '/api/auth/refresh', '/api/ai/priority']);
  });

  // A refused refresh leaves the 401 (unavailable); a refresh that could not finish is a passing failure.
  it.each<[string, AiScript | null, string]>([
    ['a refused refresh', null, 'unavailable'],
    ['a refresh the server could not answer', { status: 503, body: {} }, 'failed'],
    ['a refresh whose connection dropped', { reset: true }, 'failed'],
  ])('classifies %s', async (_label, refresh, kind) => {
    const { app, provider } = await connected();
    await app.saveTokens('srv_home', 'stale');
    server.token = 'never';
    server.refreshes = false;
    if (refresh) server.answer('/api/auth/refresh', refresh);
    expect(await kindOf(provider.prioritize(task, { copy }))).toBe(kind);
    expect(server.requests.filter((r) => r.path === '/api/ai/priority')).toHaveLength(1);
  });
});

describe('ending a request', () => {
  it('fails a request the server never answers once its time is up', async () => {
    const { provider } = await connected(50);
    server.answer('/api/ai/plan', { hang: true });
    expect(await kindOf(provider.plan(planRequest, { copy, lang: 'en' }))).toBe('failed');
  });

  it('ends a hung status check as unavailable, and a later check runs', async () => {
    const app = testAiApp(serverSource(server.url));
    // Long enough for the later check's real round trip on a loaded machine.
    const service = cloudAiService(app, { timeoutMs: 1000 });
    server.answer('/api/ai/status', { hang: true });
    await service.refresh();
    expect(service.get().availability).toBe('unavailable');
    await service.refresh();
    expect(service.get().availability).toBe('available');
  });

  it('rejects with the abort error when the caller cancels, also once the answer is in', async () => {
    const { provider } = await connected();
    server.answer('/api/ai/subtasks', { delayMs: 200 });
    const controller = new AbortController();
    const asked = provider.suggestSubtasks(task, { copy, signal: controller.signal });
    controller.abort();
    await expect(asked).rejects.toBeInstanceOf(AiAbortError);
    await expect(provider.suggestSubtasks(task, { copy, signal: controller.signal })).rejects.toBeInstanceOf(AiAbortError);
  });
});
