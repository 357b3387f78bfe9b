import { describe, expect, it } from 'vitest';
import { shortcutGroups } from './shortcut-groups';
import { buildShortcutTable } from './shortcut-table';

const table = buildShortcutTable();
const binding = (id: string) => {
  const b = table.get(id);
  if (!b) throw new Error(`no binding ${id}`);
  return b;
};

describe('buildShortcutTable', () => {
  it('gives "G+W" one trigger on G carrying the eight view letters', () => {
    const trigger = binding('keys.goView').triggers[0];
    expect(trigger?.chord.code).toBe('KeyG');
    expect(trigger?.single).toBe(true);
    expect(trigger?.then?.map(([l]) => l).join('')).toBe('WUCBTPDA');
  });

  it('expands ranges: views for global rows, numbers for the others', () => {
    const nums = binding('keys.goViewNum').triggers;
    expect(nums.map((t) => t.arg)).toEqual(['workspace', 'upcoming', 'calendar', 'board', 'timeline', 'matrix', 'dashboard', 'activity']);
    expect(nums.every((t) => t.desktopOnly && t.chord.mod)).toBe(true);
    expect(binding('row.searchScopes').triggers.map((t) => t.arg)).toEqual([1, 2, 3, 4]);
  });

  it('sets the owners and text-field flags of the table', () => {
    const search = binding('keys.search');
    expect(search.owner).toBe('global');
    expect(search.triggers.map((t) => [t.text, t.inText, t.always])).toEqual([['Ctrl+K', true, true], ['/', false, false]]);
    expect(binding('keys.regions').triggers[0]?.chord.shift).toBe('any');
    expect(binding('keys.capture').owner).toBe('system');
    expect(binding('keys.move').owner).toBe('widget');
    expect(binding('keys.done').owner).toBe('focused');
    expect(table.get('row.contextMenu')).toMatchObject({ label: null, group: 'keys.g.tasks' });
  });
});

describe('shortcutGroups', () => {
  const t = (key: string) => ({ 'keys.rename': 'Rename', 'keys.navRename': 'Rename in the sidebar', 'keys.done': 'Mark done' })[key] ?? key;
  it('filters by translated label or key text, in the reference order', () => {
    expect(shortcutGroups(table, 'rename', t).map((g) => g.rows.map((r) => r.label))).toEqual([['keys.rename', 'keys.navRename']]);
    expect(shortcutGroups(table, 'f6', t)[0]?.rows.map((r) => r.id)).toEqual(['keys.regions']);
    expect(shortcutGroups(table, '', t).map((g) => g.title)).toEqual(['keys.g.global', 'keys.g.nav', 'keys.g.tasks', 'keys.g.editor']);
    expect(shortcutGroups(table, 'zzz', t)).toEqual([]);
  });
});
