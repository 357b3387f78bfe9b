// What the main area shows by route: the order of the first-match rules.
import { describe, expect, it } from 'vitest';
import type { Route } from '../../app/routing/route';
import { contentOf, type ContentFacts } from './content-route';

const live: ContentFacts = { listExists: (id) => id === 'home' };

describe('contentOf', () => {
  it.each<[string, Route, ContentFacts, ReturnType<typeof contentOf>]>([
    ['an unparsed route', { view: 'notFound', path: '/x' }, live, { kind: 'notFound' }],
    ['templates wins over a section crash', { view: 'templates' }, { ...live, crash: 'section' }, { kind: 'templates' }],
    ['sharing', { view: 'sharing' }, live, { kind: 'sharing' }],
    ['a section crash over a view', { view: 'upcoming' }, { ...live, crash: 'section-copied' }, { kind: 'sectionCrash', copied: true }],
    ['a section crash over settings', { view: 'settings', section: 'data' }, { ...live, crash: 'section' }, { kind: 'sectionCrash', copied: false }],
    ['settings with its section', { view: 'settings', section: 'language' }, live, { kind: 'settings', section: 'language' }],
    ['a live list', { view: 'workspace', list: 'home' }, live, { kind: 'list', listId: 'home' }],
    ['a deleted list shows every list', { view: 'workspace', list: 'gone' }, live, { kind: 'results' }],
    ['a list whose share ended keeps its page', { view: 'workspace', list: 'gone' }, { ...live, listEnded: (id) => id === 'gone' }, { kind: 'list', listId: 'gone' }],
    ['every list', { view: 'workspace', list: 'all' }, live, { kind: 'results' }],
    ['a smart list', { view: 'workspace', smart: 's1' }, live, { kind: 'results', smart: 's1' }],
    ['a registry view', { view: 'matrix' }, live, { kind: 'view', view: 'matrix', member: 'PriorityMatrix' }],
    ['the calendar', { view: 'calendar', options: { calendar: { period: 'month', date: '2026-01-01' } } }, live, { kind: 'view', view: 'calendar', member: 'Calendar' }],
    ['a place with no frame', { view: 'about' }, live, { kind: 'page', view: 'about' }],
  ])('%s', (_, route, facts, expected) => {
    expect(contentOf(route, facts)).toEqual(expected);
  });
});
