// The demo provider's fixed heuristics, with the catalogue's own texts in
// both languages.
import { describe, expect, it } from 'vitest';
import { messages } from '../../assets/catalogue/messages';
import { aiCopyOf } from './ai-copy';
import { demoAiProvider, demoPlanner, demoWeekSummary } from './ai-demo';
import { AiAbortError } from './ai-errors';
import type { AiCopy, AiTaskInput } from './ai-types';

const english = (key: string, params: Record<string, unknown> = {}) => {
  const text = messages[key]?.[0];
  return (typeof text === 'string' ? text : key).replace(/\{(\w+)\}/g, (_m, name: string) => String(params[name]));
};
const copy: AiCopy = aiCopyOf(english, messages);
const input = (patch: Partial<AiTaskInput>): AiTaskInput => ({ title: '', notes: null, due: null, ...patch });

describe('demo sub-tasks', () => {
  // Notes split at line breaks, full stops and semicolons; the title gives three steps.
  it.each([
    ['seven sentences', input({ notes: 'One. Two. Three. Four. Five. Six. Seven.' }), ['One', 'Two', 'Three', 'Four', 'Five']],
    ['lines and semicolons', input({ title: 'x', notes: 'Pack\r\nLabel; Load\n\n' }), ['Pack', 'Label', 'Load']],
    ['a title alone', input({ title: '  Move  ' }), ['Plan: Move', 'Do: Move', 'Review: Move']],
    ['an empty title and no notes', input({ title: '   ' }), []],
  ])('suggests from %s', async (_label, task, titles) => {
    const got = await demoAiProvider.suggestSubtasks?.(task, { copy });
    expect(got?.map((s) => s.title)).toEqual(titles);
    expect(got?.map((s) => s.preselected)).toEqual(titles.map((_t, i) => i === 0 || i < titles.length - 1));
  });
});

describe('demo priority', () => {
  it.each([
    ['call and client, due later', input({ title: 'Call the client', due: 'future' }), 'high', 'high', 'Its title suggests it matters a lot.'],
    ['read and later, no date', input({ title: 'Read this later' }), 'low', 'low', 'Nothing in it suggests it’s urgent or especially important.'],
    ['nothing known, overdue', input({ title: 'Water plants', due: 'overdue' }), 'medium', 'high', 'It’s overdue, so it’s urgent.'],
    ['nothing known, due today', input({ title: 'Water plants', due: 'today' }), 'medium', 'high', 'It’s due today, so it’s urgent.'],
    ['an urgent word in the notes', input({ title: 'Boiler', notes: 'Fix ASAP' }), 'medium', 'high', 'Its title suggests it can’t wait.'],
    ['nothing at all', input({ title: 'Water plants' }), 'medium', 'medium', 'Based on its title and due date.'],
    ['Arabic keywords', input({ title: 'اتصال مع عميل مهم' }), 'high', 'high', 'Its title suggests it matters a lot.'],
    ['Arabic low words', input({ title: 'فكرة للقراءة لاحقًا' }), 'low', 'low', 'Nothing in it suggests it’s urgent or especially important.'],
  ])('judges %s', async (_label, task, importance, urgency, reason) => {
    expect(await demoAiProvider.prioritize?.(task, { copy })).toEqual({ importance, urgency, reason });
  });
});

describe('the demo plan', () => {
  const request = { goal: '  Move\n\tflat  ', today: '2026-12-18', timeZone: 'UTC+00:00', finishBy: null, target: null, lists: [], projects: [] };

  it.each([
    ['no target', {}, [], { name: 'Move flat', isNew: true, projectRef: null }, [null, null, null]],
    ['a project target, no date', { target: { kind: 'project' as const, name: 'Home' } }, [{ ref: 'p1', name: 'Home', isNew: false }],
      { name: 'Move flat', isNew: true, projectRef: 'p1' }, [null, null, null]],
    ['a list target and a date', { target: { kind: 'list' as const, name: 'Errands' }, finishBy: '2027-01-10' }, [],
      { name: 'Errands', isNew: false, projectRef: null }, [null, null, '2027-01-10']],
  ])('plans with %s', async (_label, patch, projects, list, dues) => {
    const plan = await demoPlanner.plan({ ...request, ...patch }, { copy, lang: 'en' });
    expect(plan.projects).toEqual(projects);
    expect(plan.lists).toEqual([{ ref: 'l1', ...list }]);
    expect(plan.tasks.map((t) => [t.ref, t.title, t.due])).toEqual([
      ['t1', 'Plan: Move flat', dues[0]], ['t2', 'Do: Move flat', dues[1]], ['t3', 'Review: Move flat', dues[2]],
    ]);
  });

  it('keeps sixty characters of a long goal', async () => {
    const plan = await demoPlanner.plan({ ...request, goal: 'g'.repeat(100_000) }, { copy, lang: 'en' });
    expect(plan.lists[0]?.name).toHaveLength(60);
  });
});

describe('cancelling a demo request', () => {
  const aborted = AbortSignal.abort();
  it.each([
    ['sub-tasks', () => demoAiProvider.suggestSubtasks?.(input({ title: 'x' }), { copy, signal: aborted })],
    ['priority', () => demoAiProvider.prioritize?.(input({ title: 'x' }), { copy, signal: aborted })],
    ['a plan', () => demoPlanner.plan({ goal: 'x', today: '2026-12-18', timeZone: 'UTC', finishBy: null, target: null, lists: [], projects: [] }, { copy, lang: 'en', signal: aborted })],
    ['the week summary', () => demoWeekSummary({ scope: null, doneThisWeek: 0, overdue: 0, tasks: [] }, { copy, signal: aborted })],
  ])('rejects %s with the abort error', async (_label, ask) => {
    await expect(ask()).rejects.toBeInstanceOf(AiAbortError);
  });
});
