// The drafts a data-source switch hands to the next start: gathered from every
// window, taken by the window that reads them, kept per surface and key.
import { describe, expect, it } from 'vitest';
import { createBus } from '../bridge/bus';
import { memoryChannels } from '../bridge/memory-bus-channels';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { answerDraftGathering, gatherWindowDrafts, SWITCH_DRAFTS_KEY, switchDraftsOf } from './switch-drafts';

function appWith(raw: string | null, web = memoryWebStorage(), sourceId = 'online') {
  if (raw !== null) web.setItem(SWITCH_DRAFTS_KEY, raw);
  return { web, app: { platform: { storage: createDeviceStorage(() => web, () => {}) }, source: { id: sourceId } } };
}

describe('switchDraftsOf', () => {
  const record = (drafts: unknown) => JSON.stringify({ v: 1, from: 'local', to: 'online', drafts });

  // The first window to start used to take every draft, so a task window's text was lost.
  it('lets each window take the drafts it reads, and removes the record once empty', () => {
    const saved = record([{ surface: 'quickAdd', key: 'l1', text: 'buy milk' }, { surface: 'notes', key: 't1', text: 'half a thought' }, { surface: 'notes', key: 't2', text: '' }]);
    const { web, app: main } = appWith(saved);
    const { app: taskWindow } = appWith(null, web);
    const drafts = switchDraftsOf(main);
    expect(drafts.get('quickAdd', 'l1')).toBe('buy milk');
    expect(switchDraftsOf(main)).toBe(drafts);
    expect(web.getItem(SWITCH_DRAFTS_KEY)).not.toBeNull();
    expect(switchDraftsOf(taskWindow).get('quickAdd', 'l1')).toBeNull();
    expect(switchDraftsOf(taskWindow).get('notes', 't1')).toBe('half a thought');
    expect(web.getItem(SWITCH_DRAFTS_KEY)).toBeNull();
    // Taken by the task window, the text is not main's to hand to the next switch.
    expect(drafts.list()).toEqual([{ surface: 'quickAdd', key: 'l1', text: 'buy milk' }]);
    expect(switchDraftsOf(appWith(null, web).app).list()).toEqual([]);
  });

  it('drops a record left for another source', () => {
    const { web, app } = appWith(record([{ surface: 'notes', key: 't1', text: 'x' }]), memoryWebStorage(), 'local');
    expect(switchDraftsOf(app).get('notes', 't1')).toBeNull();
    expect(web.getItem(SWITCH_DRAFTS_KEY)).toBeNull();
  });

  it('gathers the drafts of every window that answers, its own first', async () => {
    const channel = memoryChannels();
    const web = memoryWebStorage();
    const window = (label: string) => {
      const { app } = appWith(null, web);
      const withBus = { ...app, platform: { ...app.platform, bus: createBus({ origin: label, channel: channel(), log: () => {} }) } };
      answerDraftGathering(withBus, label);
      return withBus;
    };
    const [main, task] = [window('main'), window('task-t1')];
    switchDraftsOf(main).set('quickAdd', 'l1', 'mine');
    switchDraftsOf(task).set('notes', 't1', 'from the task window');
    switchDraftsOf(task).set('quickAdd', 'l1', 'older copy');
    const timers = { setTimeout: (run: () => void) => setTimeout(run, 60_000), clearTimeout: (h: unknown) => clearTimeout(h as number) };
    const gathered = await gatherWindowDrafts({
      bus: main.platform.bus, own: () => switchDraftsOf(main).list(), peers: async () => ['task-t1'], timers, waitMs: 60_000,
    });
    expect(gathered).toEqual([{ surface: 'quickAdd', key: 'l1', text: 'mine' }, { surface: 'notes', key: 't1', text: 'from the task window' }]);
  });

  it.each([
    ['not JSON', '{oops'],
    ['another version', JSON.stringify({ v: 2, from: 'a', to: 'b', drafts: [] })],
    ['drafts of the wrong shape', record([{ surface: 'notes', text: 5 }])],
  ])('ignores and removes a corrupt record: %s', (_label, raw) => {
    const { web, app } = appWith(raw);
    expect(switchDraftsOf(app).list()).toEqual([]);
    expect(web.getItem(SWITCH_DRAFTS_KEY)).toBeNull();
  });

  it('sets, replaces and removes by surface and key', () => {
    const drafts = switchDraftsOf(appWith(null).app);
    drafts.set('notes', 't1', 'a');
    drafts.set('comment', 't1', 'b');
    drafts.set('notes', 't1', 'c');
    expect(drafts.get('notes', 't1')).toBe('c');
    drafts.set('notes', 't1', '');
    expect(drafts.get('notes', 't1')).toBeNull();
    expect(drafts.list()).toEqual([{ surface: 'comment', key: 't1', text: 'b' }]);
  });
});
