import { describe, expect, it } from 'vitest';
import { createI18n } from '../../i18n/i18n';
import type { Route } from './route';
import { destinationById, destinationOfView, routesFor } from './route-table';
import { renderTitle, resolveTaskAccess, routeTitle, windowTitle } from './route-title';

const clock = { now: () => new Date(Date.UTC(2026, 0, 5, 12)) };
const messages = {
  'app.name': ['Nivora', 'نيفورا'],
  'shell.docTitle': ['{view} · Nivora', '{view} · نيفورا'],
  'nav.board': ['Board', 'اللوحة'],
  'win.titleFormat': ['{title} · Nivora', '{title} · نيفورا'],
} as const;

describe('route titles', () => {
  it.each<[string, Route, { state?: string; locked?: boolean }, unknown]>([
    ['a view', { view: 'board' }, {}, { key: 'shell.docTitle', params: { view: { key: 'nav.board' } } }],
    ['a loading route', { view: 'board' }, { state: 'loading' }, { key: 'app.name' }],
    ['a locked route', { view: 'board' }, { locked: true }, { key: 'app.name' }],
    ['not found', { view: 'notFound', path: '/x' }, {}, { key: 'ext.404.title' }],
    ['about', { view: 'about' }, {}, { key: 'set.nav.about' }],
    ['a task', { view: 'task', taskId: 't' }, {}, { key: 'app.name' }],
  ])('names %s', (_label, route, state, descriptor) => {
    expect(routeTitle(route, state)).toEqual(descriptor);
  });

  it('renders view names as messages and titles as isolated user text', () => {
    const ar = createI18n({ lang: 'ar', clock, messages });
    expect(renderTitle(routeTitle({ view: 'board' }, {}), ar)).toBe('اللوحة · نيفورا');
    const en = createI18n({ lang: 'en', clock, messages });
    const text = renderTitle(windowTitle('<b>Plan</b>', {}), en);
    expect(text).toContain('<b>Plan</b>');
    expect(text).toMatch(/^\u2068<b>Plan<\/b>\u2069 · Nivora$/);
    expect(windowTitle(undefined, {})).toEqual({ key: 'app.name' });
  });
});

describe('destinations', () => {
  it('lists desktop-only windows only on the desktop, in table order', () => {
    expect(routesFor(false).map((d) => d.id)).not.toContain('win-timer');
    expect(routesFor(true).map((d) => d.id).slice(10, 13)).toEqual(['sharing', 'win-compact', 'win-timer']);
  });

  it('refuses an unknown destination and finds views by host', () => {
    expect(() => destinationById('nope')).toThrow('unknown destination: nope');
    expect(destinationOfView('templates')?.iconKey).toBe('obj.template');
    expect(destinationOfView('task')).toBeUndefined();
  });
});

describe('task access', () => {
  it.each([
    ['no row', undefined, { kind: 'notFound' }],
    ['a visible task', { visibility: 'visible', firstListId: 'l1', rootListId: 'l0' }, { kind: 'open', listId: 'l1' }],
    ['a visible subtask', { visibility: 'visible', rootListId: 'l0' }, { kind: 'open', listId: 'l0' }],
    ['a locked task', { visibility: 'locked', firstListId: 'l1', rootListId: 'l0' }, { kind: 'locked', listId: 'l0' }],
    ['a deleted task', { visibility: 'deleted', firstListId: 'l1' }, { kind: 'deleted', listId: 'l1' }],
    ['no access', { visibility: 'noAccess', firstListId: 'l1' }, { kind: 'noAccess' }],
  ] as const)('resolves %s', (_label, row, access) => {
    expect(resolveTaskAccess(row)).toEqual(access);
  });
});
