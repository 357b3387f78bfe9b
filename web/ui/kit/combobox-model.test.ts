import { describe, expect, it } from 'vitest';
import { comboPick, matchItems, type ComboItem } from './combobox-model';

const items: ComboItem[] = [
  { id: 'a', text: 'Work' }, { id: 'b', text: 'Home (errands)' }, { id: 'c', text: 'wörk.*' }, { id: 'd', text: 'مهام' },
];
const shown = (i: ComboItem) => i.text ?? '';

describe('matchItems', () => {
  // Pattern characters are plain text; case folds; blank shows all.
  it.each([
    ['', ['a', 'b', 'c', 'd']],
    ['  ', ['a', 'b', 'c', 'd']],
    ['WORK', ['a']],
    ['.*', ['c']],
    ['(', ['b']],
    ['[', []],
    ['مه', ['d']],
  ])('%j matches %j', (query, want) => {
    expect(matchItems(items, query, shown).map((i) => i.id)).toEqual(want);
  });
});

describe('comboPick', () => {
  it.each<[string, ComboItem | null, string, string]>([
    ['adds an unselected item', { id: 'a' }, '', 'add'],
    ['removes a selected item', { id: 'a', selected: true }, '', 'remove'],
    ['ignores a required item', { id: 'a', selected: true, required: true }, '', 'none'],
    ['ignores a disabled item', { id: 'a', disabled: true }, '', 'none'],
    ['creates the trimmed query', null, '  new tag ', 'create'],
    ['creates nothing from a blank query', null, '   ', 'none'],
  ])('%s', (_label, item, query, kind) => {
    const pick = comboPick(item, query);
    expect(pick.kind).toBe(kind);
    if (pick.kind === 'create') expect(pick.text).toBe('new tag');
  });
});
