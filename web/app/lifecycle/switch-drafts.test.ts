// The drafts a data-source switch hands to the next start: read once, removed
// whatever they held, and kept per surface and key.
import { describe, expect, it } from 'vitest';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { SWITCH_DRAFTS_KEY, switchDraftsOf } from './switch-drafts';

function appWith(raw: string | null) {
  const web = memoryWebStorage();
  if (raw !== null) web.setItem(SWITCH_DRAFTS_KEY, raw);
  return { web, app: { platform: { storage: createDeviceStorage(() => web, () => {}) } } };
}

describe('switchDraftsOf', () => {
  const record = (drafts: unknown) => JSON.stringify({ v: 1, from: 'local', to: 'online', drafts });

  it('restores the saved drafts once, skipping empty ones, and removes the record', () => {
    const { web, app } = appWith(record([{ surface: 'notes', key: 't1', text: 'half a thought' }, { surface: 'notes', key: 't2', text: '' }]));
    const drafts = switchDraftsOf(app);
    expect(drafts.get('notes', 't1')).toBe('half a thought');
    expect(drafts.list()).toEqual([{ surface: 'notes', key: 't1', text: 'half a thought' }]);
    expect(web.getItem(SWITCH_DRAFTS_KEY)).toBeNull();
    expect(switchDraftsOf(app)).toBe(drafts);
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
