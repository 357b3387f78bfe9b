import { describe, expect, it } from 'vitest';
import { cascadeOffsets, itemRole, menuBlocks, type MenuEntry } from './menu-model';

const radio = (label: string, checked: boolean): MenuEntry => ({ label, radio: true, checked });

describe('menuBlocks', () => {
  // A group needs a header directly followed by radio items that carry checked.
  it.each<[string, MenuEntry[], string[]]>([
    ['header and three radios form one group', [{ header: 'Sort' }, radio('A', true), radio('B', false), radio('C', false)], ['group:3']],
    ['header and plain items render a label only', [{ header: 'Go' }, { label: 'A' }, { label: 'B' }], ['header', 'item', 'item']],
    ['a radio without checked does not join', [{ header: 'H' }, { label: 'A', radio: true }], ['header', 'item']],
    ['the group ends at the first plain item', [{ header: 'H' }, radio('A', true), { label: 'B' }, '-', { sep: true }], ['group:1', 'item', 'sep', 'sep']],
    ['radios without a header stay items', [radio('A', true), radio('B', false)], ['item', 'item']],
  ])('%s', (_label, entries, want) => {
    const got = menuBlocks(entries).map((b) => (b.kind === 'group' ? `group:${b.items.length}` : b.kind));
    expect(got).toEqual(want);
  });

  it('keeps each item at its place among the entries', () => {
    const blocks = menuBlocks([{ header: 'H' }, radio('A', true), '-', { label: 'C' }]);
    expect(blocks[0]).toMatchObject({ kind: 'group', items: [{ index: 1 }] });
    expect(blocks[2]).toMatchObject({ kind: 'item', entry: { index: 3 } });
  });
});

it.each([
  [{ label: 'a', radio: true, checked: false }, 'menuitemradio'],
  [{ label: 'a', checked: false }, 'menuitemcheckbox'],
  [{ label: 'a' }, 'menuitem'],
])('gives %j the role %s', (item, role) => {
  expect(itemRole(item)).toBe(role);
});

it('counts the rows and separators above the active item', () => {
  expect(cascadeOffsets([{ label: 'a' }, '-', { header: 'h' }, { label: 'b' }, { label: 'c' }], 4)).toEqual({ rows: 2, seps: 1 });
});
