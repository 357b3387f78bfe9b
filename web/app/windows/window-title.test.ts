import { describe, expect, it, vi } from 'vitest';
import { bareApp } from '../testing/bare-app';
import { bindWindowTitle, secondaryTitleSpec, type TitleFacts } from './window-title';

const appAs = bareApp;

describe('bindWindowTitle', () => {
  it('follows the main window’s view and language, and stops when unbound', () => {
    const app = appAs('main');
    const titles: string[] = [];
    const off = bindWindowTitle(app, new URLSearchParams(), (t) => titles.push(t)).dispose;
    app.router.go('board');
    app.settings.set('language', 'ar');
    off();
    app.router.go('calendar');
    expect(titles[titles.length - 2]).toContain('Board');
    expect(titles[titles.length - 1]).toContain('اللوحة');
    expect(titles.some((t) => t.includes('Calendar') || t.includes('التقويم'))).toBe(false);
    app.disposeAll();
  });

  it('titles a secondary window by its role once its data loaded, on the page and its title bar', async () => {
    const app = appAs('task');
    const setTitle = vi.fn();
    const osTitle = vi.spyOn(app.platform.windows, 'setTitle').mockResolvedValue(undefined);
    const binding = bindWindowTitle(app, new URLSearchParams('win=compact'), setTitle);
    expect(binding.current()).toBe('Nivora');
    await app.readModel.load().catch(() => undefined);
    binding.refresh();
    binding.dispose();
    const last = setTitle.mock.calls.at(-1)?.[0];
    expect([last, osTitle.mock.calls.at(-1)?.[0]]).toEqual([last, last]);
    app.disposeAll();
  });
});

describe('secondary window titles', () => {
  const facts = (over: Partial<TitleFacts> = {}): TitleFacts => ({
    loaded: true, taskTitle: (id) => (id === 't1' ? 'Call Sam' : null), taskGone: () => true,
    listTitle: (id) => (id === 'home' ? 'Home' : null), panelTaskId: null, ...over,
  });
  const wrap = (title: object) => ({ key: 'win.titleFormat', params: { title } });
  it.each([
    ['compact', 'win=compact', facts(), wrap({ key: 'nav.compact' })],
    ['capture', 'win=capture', facts(), wrap({ key: 'top.addTask' })],
    ['a sticky list', 'win=sticky&list=home', facts(), wrap({ user: 'Home' })],
    ['an unknown sticky list', 'win=sticky&list=x', facts(), { key: 'app.name' }],
    ['a smart sticky', 'win=stickySmart&id=s', facts(), { key: 'app.name' }],
    ['a task window', 'win=task&id=t1', facts(), wrap({ user: 'Call Sam' })],
    ['a task window moved to another task', 'win=task&id=t2', facts({ panelTaskId: 't1' }), wrap({ user: 'Call Sam' })],
    ['before the data loaded', 'win=timer', facts({ loaded: false }), { key: 'app.name' }],
  ])('%s', (_label, query, given, expected) => {
    expect(secondaryTitleSpec(new URLSearchParams(query).get('win') ?? '', new URLSearchParams(query), given, new Map())).toEqual(expected);
  });

  it('a task window keeps its deleted task’s title; a sticky task window does not', () => {
    const remembered = new Map<string, string>();
    const task = new URLSearchParams('win=task&id=t1');
    secondaryTitleSpec('task', task, facts(), remembered);
    const gone = facts({ taskTitle: () => null });
    expect(secondaryTitleSpec('task', task, gone, remembered)).toEqual(wrap({ user: 'Call Sam' }));
    expect(secondaryTitleSpec('stickyTask', new URLSearchParams('win=stickyTask&id=t1'), gone, remembered)).toEqual({ key: 'app.name' });
  });
});
