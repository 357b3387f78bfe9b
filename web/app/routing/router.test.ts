import { describe, expect, it } from 'vitest';
import { createStore } from 'zustand/vanilla';
import type { Route } from './route';
import type { TaskAccess } from './route-title';
import { createRouter, type RouterAccess } from './router';
import type { RouterFields } from './router-projection';

type Ui = RouterFields & { other?: string };

function setup(access?: RouterAccess, initial?: Route) {
  const ui = createStore<Ui>(() => ({ other: 'kept' }));
  const router = createRouter({ ui, today: () => '2026-01-05', access, initial });
  return { ui, router };
}

const key = (k: string, extra: Partial<{ altKey: boolean; shiftKey: boolean; ctrlKey: boolean; metaKey: boolean }> = {}) => ({
  key: k, altKey: false, shiftKey: false, ctrlKey: false, metaKey: false, ...extra,
});

describe('router history', () => {
  it('adds one slot for two navigations to the same path', () => {
    const { router } = setup();
    router.navigate({ view: 'board' });
    router.navigate({ view: 'board' });
    expect(router.history.slots()).toHaveLength(2);
  });

  it('keeps the newest 50 slots after 51 navigations', () => {
    const { router } = setup();
    for (let i = 0; i < 51; i++) router.navigate({ view: 'workspace', list: `l${i}` });
    expect(router.history.slots()).toHaveLength(50);
    let backs = 0;
    while (router.back()) backs++;
    expect(backs).toBe(49);
    expect(() => router.history.slot(50)).toThrow('history slot 50 out of range');
  });

  it('moves with Alt+arrows read left to right, and with mouse buttons 3 and 4', () => {
    const { router } = setup();
    router.navigate({ view: 'board' });
    expect(router.handleKey(key('ArrowLeft', { altKey: true, shiftKey: true }))).toBe(false);
    expect(router.handleKey(key('ArrowLeft', { altKey: true }), { inTimelineItem: true })).toBe(false);
    expect(router.handleKey(key('ArrowLeft', { altKey: true }))).toBe(true);
    expect(router.current.view).toBe('upcoming');
    expect(router.handleMouseButton(4)).toBe(true);
    expect(router.current.view).toBe('board');
    expect(router.handleMouseButton(3)).toBe(true);
    expect(router.handleMouseButton(5)).toBe(false);
    expect(router.backButton.enabled).toBe(false);
  });
});

describe('task links', () => {
  it('shows the task loading, then places it in its list', async () => {
    let answer: (a: TaskAccess) => void = () => {};
    const { ui, router } = setup({ resolveTask: () => new Promise((r) => (answer = r)) });
    const opened = router.openPath('/tasks/t1');
    expect(ui.getState().panel).toEqual({ taskId: 't1', state: 'loading' });
    answer({ kind: 'open', listId: 'l7' });
    await opened;
    expect(router.path).toBe('/workspace/lists/l7?task=t1');
    expect(ui.getState().panel).toEqual({ taskId: 't1' });
    expect(ui.getState().route).toEqual({ view: 'workspace', list: 'l7' });
  });

  it('ends an unknown task on the last workspace place with the panel state notfound', async () => {
    const { ui, router } = setup({ resolveTask: () => ({ kind: 'notFound' }) });
    router.navigate({ view: 'workspace', list: 'l2' });
    await router.openPath('/tasks/gone');
    expect(router.path).toBe('/workspace/lists/l2?task=gone');
    expect(ui.getState().panel).toEqual({ taskId: 'gone', state: 'notfound' });
  });

  it('drops a resolution that lost the race to a newer place', async () => {
    let answer: (a: TaskAccess) => void = () => {};
    const { router } = setup({ resolveTask: () => new Promise((r) => (answer = r)) });
    const opened = router.openPath('/tasks/t1');
    router.navigate({ view: 'matrix' });
    answer({ kind: 'open', listId: 'l1' });
    await opened;
    expect(router.path).toBe('/matrix');
  });

  it('treats a failing access check as not found', async () => {
    const { router } = setup({ resolveTask: () => Promise.reject(new Error('offline')) });
    await router.openPath('/tasks/t1');
    expect(router.path).toBe('/workspace/all?task=t1');
  });
});

describe('places and options', () => {
  it('restores a view with its changed options', () => {
    const { ui, router } = setup();
    router.go('board');
    router.setOptions({ board: { group: 'urgency' }, calendar: { period: 'day', date: '2026-01-01' } });
    router.go('upcoming');
    router.go('board');
    expect(router.path).toBe('/board?group=urgency');
    expect(ui.getState().boardBy).toBe('urg');
  });

  // A link's unknown period or unreadable date falls back on its own; the rest of the link stays.
  it.each([
    ['an unknown period', '/calendar/year/2026-03-04', '/calendar/month/2026-03-04'],
    ['a day that does not exist', '/calendar/week/2026-02-30', '/calendar/week/2026-01-05'],
    ['both', '/calendar/decade/soon?project=p1', '/calendar/month/2026-01-05?project=p1'],
  ])('opens a calendar link with %s on the defaults', async (_label, link, path) => {
    const { router } = setup();
    await router.openPath(link);
    expect(router.path).toBe(path);
  });

  it('opens the calendar on today and the settings alias on its section', async () => {
    const { router } = setup();
    await router.openPath('/calendar?project=p1');
    expect(router.path).toBe('/calendar/month/2026-01-05?project=p1');
    await router.openPath('/settings/pin');
    expect(router.current).toEqual({ view: 'settings', section: 'security' });
  });

  it('removes the zoom field for the days scale and keeps other fields', () => {
    const { ui, router } = setup();
    router.navigate({ view: 'timeline', options: { timeline: { zoom: 'weeks' } } });
    expect(ui.getState().zoom).toBe('weeks');
    router.replace({ view: 'timeline', options: { timeline: { zoom: 'days' } } });
    expect('zoom' in ui.getState()).toBe(false);
    expect(ui.getState().other).toBe('kept');
  });

  it('opens the summary on a main view and closes it before the panel', () => {
    const { ui, router } = setup();
    router.openSettings('ai');
    router.openSummary();
    expect(router.current.view).toBe('upcoming');
    expect(ui.getState().panel).toEqual({ summary: true });
    router.closePanel();
    expect(ui.getState().panel).toBeNull();
    router.openTask('t9');
    expect(router.path).toBe('/upcoming?task=t9');
  });

  it('answers the launch entry from the last place for an empty path', () => {
    const { router } = setup();
    const last: Route = { view: 'board', panel: { taskId: 't' } };
    expect(router.launchEntry('/?x=1', last)).toEqual({ view: 'board' });
    expect(router.launchEntry('/matrix', last)).toEqual({ view: 'matrix' });
  });

  it('needs the language object for the document title', () => {
    const { router } = setup({ resolveTask: () => new Promise(() => {}) });
    expect(() => router.documentTitle()).toThrow('router: documentTitle needs the i18n instance');
    router.navigate({ view: 'task', taskId: 't' });
    expect(router.title()).toEqual({ key: 'app.name' });
  });
});
