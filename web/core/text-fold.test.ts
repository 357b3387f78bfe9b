import { describe, expect, it } from 'vitest';
import { findFolded, foldText, searchFold, searchFoldQuery } from './text-fold';

describe('searchFold', () => {
  // The Arabic digits sit just above the marks: folding must keep them as digits.
  it.each([
    ['hamza alef', 'أحمد', 'احمد'],
    ['madda and wasla alefs', 'آٱإ', 'ااا'],
    ['alef maqsura and taa marbuta', 'مستشفى مدرسة', 'مستشفي مدرسه'],
    ['harakat and tatweel', 'مُـحَمَّد', 'محمد'],
    ['superscript alef', 'هٰذا', 'هذا'],
    ['Arabic-Indic digits', '٠١٢٣٤٥٦٧٨٩', '0123456789'],
    ['extended Arabic-Indic digits', '۰۱۹', '019'],
    ['Arabic percent sign is kept', '٪', '٪'],
    ['Latin accents', 'Café Ünïcode', 'cafe unicode'],
    ['decomposed accent', 'Cafe\u0301', 'cafe'],
    ['astral characters', 'a😀B', 'a😀b'],
  ])('folds %s', (_label, source, folded) => {
    expect(searchFold(source).text).toBe(folded);
  });

  it('keeps the source position of every folded unit', () => {
    const folded = searchFold('xَ😀é');
    expect(folded.text).toBe('x😀e');
    expect(folded.starts).toEqual([0, 2, 2, 4]);
    expect(folded.ends).toEqual([2, 4, 4, 5]);
  });
});

describe('findFolded', () => {
  it.each([
    ['accented word', 'Café au lait', 'cafe', { start: 0, end: 4 }],
    ['decomposed accent is inside the range', 'Cafe\u0301!', 'cafe', { start: 0, end: 5 }],
    ['marks after the last letter', 'قَلَمٌ', 'قلم', { start: 0, end: 6 }],
    ['digit after Arabic text', 'الفصل ٣', '3', { start: 6, end: 7 }],
    ['no match', 'report', 'x', null],
  ])('maps the match back for %s', (_label, source, query, range) => {
    expect(findFolded(searchFold(source), searchFoldQuery(query))).toEqual(range);
  });

  it('finds nothing for an empty query', () => {
    expect(findFolded(searchFold('abc'), searchFoldQuery('   '))).toBeNull();
  });
});

describe('foldText', () => {
  it('applies compatibility forms before lower-casing', () => {
    expect(foldText('ＡＢＣ ﬁ')).toBe('abc fi');
  });

  it('lower-cases without the Turkish locale rules', () => {
    expect(foldText('I')).toBe('i');
  });
});
