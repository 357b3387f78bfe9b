import { describe, expect, it } from 'vitest';
import { assertBodyState, bodyStateOf, defaultPopulation, summaryCount, type BodyInput } from './body-state';
import { collapseAllOf, normaliseViewOptions, VIEW_OPTION_DEFAULTS } from './view-options';

const base: BodyInput = {
  scopeLocked: false, read: { status: 'ready' }, skeletonDue: false, population: { any: true, inScope: true }, hidesAll: false,
};

describe('bodyStateOf', () => {
  it.each([
    ['a locked scope wins over an error', { scopeLocked: true, read: { status: 'error' } }, 'lockedScope'],
    ['an error', { read: { status: 'error' } }, 'error'],
    ['pending before the skeleton is due', { read: { status: 'pending' } }, 'pending'],
    ['pending with the skeleton due', { read: { status: 'pending' }, skeletonDue: true }, 'loading'],
    ['ready while the skeleton is held', { skeletonDue: true }, 'loading'],
    ['nothing at all', { population: { any: false, inScope: false } }, 'empty'],
    ['nothing in scope', { population: { any: true, inScope: false } }, 'scopedEmpty'],
    ['a filter hiding everything', { hidesAll: true }, 'filteredEmpty'],
    ['content', {}, 'content'],
  ] as const)('%s', (_n, over, expected) => expect(bodyStateOf({ ...base, ...over })).toBe(expected));

  it('refuses an unknown state and counts 0 where nothing is shown', () => {
    expect(() => assertBodyState('busy')).toThrow('unknown view body state busy');
    expect([summaryCount('lockedScope', 4), summaryCount('pending', 4), summaryCount('loading', 4), summaryCount('content', 4)])
      .toEqual([0, null, 'skeleton', 4]);
  });
});

describe('defaultPopulation', () => {
  const project = (id: string, listIds: string[], locked = false) => ({ project: { id }, locked, listIds });
  it('counts a locked list as present in an empty store', () => {
    expect(defaultPopulation({ tasks: [], lists: [{ lock: 'list' }], projects: [] }, null)).toEqual({ any: true, inScope: true });
    expect(defaultPopulation({ tasks: [], lists: [{ lock: 'none' }], projects: [] }, null)).toEqual({ any: false, inScope: false });
  });
  it('is in scope when a task is homed in one of the project’s lists', () => {
    const model = { tasks: [{ task: { listId: 'l2' } }], lists: [], projects: [project('p1', ['l1']), project('p2', ['l2'])] };
    expect(defaultPopulation(model, 'p1')).toEqual({ any: true, inScope: false });
    expect(defaultPopulation(model, 'p2')).toEqual({ any: true, inScope: true });
  });
});

describe('view options', () => {
  it('falls back field by field', () => {
    expect(normaliseViewOptions({ showDone: 'yes', spans: true, tlGroup: 'tag', upClosed: { today: 1 }, noneOpen: true }))
      .toEqual({ ...VIEW_OPTION_DEFAULTS, spans: true, noneOpen: true });
    expect(normaliseViewOptions({ tlGroup: 'list', upClosed: { today: true } })).toMatchObject({ tlGroup: 'list', upClosed: { today: true } });
    expect(normaliseViewOptions([1, 2])).toEqual(VIEW_OPTION_DEFAULTS);
    expect(normaliseViewOptions(null)).toEqual(VIEW_OPTION_DEFAULTS);
  });

  it('collapses while anything is open and expands once all is closed', () => {
    const first = collapseAllOf(VIEW_OPTION_DEFAULTS);
    expect(first.label).toBe('view.collapseAll');
    const closed = normaliseViewOptions(first.patch);
    const second = collapseAllOf(closed);
    expect(second).toMatchObject({ label: 'view.expandAll', patch: { noneOpen: true, upClosed: { overdue: false, later: false } } });
  });
});
