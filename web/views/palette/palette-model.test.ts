import { describe, expect, it } from 'vitest';
import { makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { messages } from '../../../assets/catalogue/messages';
import type { Params } from '../../i18n/types';
import { matchScore, paletteCommands, RECENT_COMMANDS_KEY, type PaletteContext } from './palette-commands';
import { paletteSearch } from './palette-search';
import { searchGroups } from './palette-rows';

const model = buildWorkspaceModel(makeRaw({
  lists: [makeList({ id: 'l1', title: 'Home' }), makeList({ id: 'l2', title: 'Sync notes' })],
  projects: [makeProject({ id: 'p1', name: 'Renovation' })],
  tasks: Array.from({ length: 8 }, (_, i) => makeTask({ id: `t${i}`, title: `Paint room ${i}`, order: i })),
}), { hasPin: false, unlocked: true });

const translate = (key: string, params: Params = {}) => {
  const entry = messages[key];
  const text = entry && typeof entry[0] === 'string' ? entry[0] : key;
  return text.replace(/\{(\w+)\}/g, (_m, name: string) => String(params[name] ?? ''));
};

const ctx: PaletteContext = {
  pageTipsAvailable: false, desktop: true, stickyFamily: false, source: 'device', sync: 'synced', language: 'en',
  history: false, accent: true, scope: null, list: null, signedIn: false, smartLists: [], ai: { available: true },
};

describe('paletteCommands', () => {
  const p = paletteCommands({ model });
  const ids = (q: string, c: Partial<PaletteContext> = {}) => p.results(q, { ...ctx, ...c }, translate).map((x) => x.id);

  it('lists only the default commands for an empty query, in table order', () => {
    const shown = ids('');
    expect(shown.slice(0, 5)).toEqual(['cmd.addTask', 'cmd.newList', 'cmd.newProject', 'cmd.planWithAi', 'go:workspace']);
    expect(shown).not.toContain('pal.cmd.switchToAr');
    expect(shown).not.toContain('cmd.syncNow');
    expect(shown).not.toContain('onb.tips.thisPage');
  });

  it('applies the availability rules', () => {
    expect(ids('sync')).not.toContain('cmd.syncNow');
    expect(ids('sync', { source: 'online' })).toContain('cmd.syncNow');
    expect(ids('switch to', { language: 'ar' })).toEqual(expect.arrayContaining(['pal.cmd.switchToEn']));
    expect(ids('switch to', { language: 'ar' })).not.toContain('pal.cmd.switchToAr');
    expect(ids('compact', { desktop: false })).not.toContain('cmd.compact');
    expect(ids('lock')).not.toContain('pal.cmd.lockNow');
    const offline = p.results('sync', { ...ctx, source: 'online', sync: 'offline' }, translate);
    expect(offline.find((c) => c.id === 'cmd.syncNow')?.reason).toBe('pal.offline');
  });

  it('ranks word starts first, then by group, and adds named rows', () => {
    const found = ids('re');
    // "Renovation" starts a word; "Take a quick tour"… contains "re" nowhere at a start.
    expect(found[0]).toBe('project:p1');
    expect(ids('board')[0]).toBe('go:board');
    expect(ids('home')).toContain('list:l1');
    expect(ids('اللوحة')).toContain('go:board');
    expect(ids('renov', { list: 'l1' })).toEqual(['project:p1', 'assign:p1']);
  });

  it('labels go-to and named rows', () => {
    const go = p.results('board', ctx, translate).find((c) => c.id === 'go:board');
    expect(go && p.label(go, translate)).toBe('Go to Board');
    const list = p.results('home', ctx, translate).find((c) => c.id === 'list:l1');
    expect(list && p.label(list, translate)).toContain('Home');
  });

  it('keeps five recent commands, newest first, and drops a malformed value', () => {
    const store = new Map<string, unknown>();
    const storage = {
      read: <T,>(key: string, _s: unknown, fallback: T) => (store.has(key) ? (store.get(key) as T) : fallback),
      write: (key: string, value: unknown) => (store.set(key, value), { ok: true as const }),
    };
    for (const id of ['a', 'b', 'c', 'd', 'e', 'f']) p.recordRecent(storage, id);
    p.recordRecent(storage, 'd');
    expect(p.readRecent(storage)).toEqual(['d', 'f', 'e', 'c', 'b']);
    store.set(RECENT_COMMANDS_KEY, ['a', 3]);
    expect(p.readRecent(storage)).toEqual([]);
  });

  it.each([['Paint room', 'room', 0], ['Bedroom', 'room', 1], ['Kitchen', 'room', 2], ['a room room', 'room', 0]] as const)(
    'matchScore(%j, %j) = %i', (text, q, score) => expect(matchScore(text, q)).toBe(score));
});

describe('paletteSearch', () => {
  const s = paletteSearch({ model });
  it('leads a task row with its quadrant mark, an open one as well as a done one', () => {
    const ranked = buildWorkspaceModel(makeRaw({
      lists: [makeList({ id: 'l1', title: 'Home' })],
      tasks: [makeTask({ id: 'a', title: 'Call the bank', importance: 'high', urgency: 'high' }), makeTask({ id: 'b', title: 'Call mum', status: 'done' })],
    }), { hasPin: false, unlocked: true });
    const rows = searchGroups(paletteSearch({ model: ranked }).results('call', 'all', []), [], translate).flatMap((g) => g.rows);
    expect(rows.map((r) => [r.primary, r.lead])).toEqual([['Call the bank', { icon: 'prio.do' }], ['Call mum', { icon: 'prio.none' }]]);
  });

  it('caps tasks in "all" and offers show-all; the tasks scope returns every match', () => {
    const all = s.results('paint', 'all', []);
    expect([all.tasks.length, all.taskTotal, all.showAll]).toEqual([5, 8, true]);
    const tasks = s.results('paint', 'tasks', []);
    expect([tasks.tasks.length, tasks.showAll, tasks.places.length]).toEqual([8, false, 0]);
    expect(s.results('home', 'lists', []).places.map((p) => p.name)).toEqual(['Home']);
    expect(all.tasks[0]).toMatchObject({ kind: 'task', listName: 'Home', quadrant: 'none', range: { start: 0, end: 5 } });
  });

  it('shows live recent searches for an empty query and nothing in command mode', () => {
    const recent = [{ kind: 'task', id: 't1' }, { kind: 'task', id: 'gone' }, { kind: 'project', id: 'p1' }] as const;
    expect(s.results('', 'all', recent).recent.map((h) => h.id)).toEqual(['t1', 'p1']);
    const cmd = s.results('>paint', 'all', recent);
    expect([cmd.mode, cmd.text, cmd.tasks.length, cmd.recent.length]).toEqual(['commands', 'paint', 0, 0]);
  });
});
