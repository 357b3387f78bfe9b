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

  // Every Arabic-block character must fold as the general NFD path would.
  it('folds the whole Arabic block like the general rule', () => {
    const isMark = (c: number) => (c >= 0x0300 && c <= 0x036f) || c === 0x0640 || (c >= 0x064b && c <= 0x065f) || c === 0x0670;
    const general = (ch: string) => [...ch.normalize('NFD')].filter((c) => !isMark(c.charCodeAt(0))).join('').toLowerCase();
    const special = new Set([0x0622, 0x0623, 0x0625, 0x0629, 0x0640, 0x0649, 0x0670, 0x0671]);
    const checked: number[] = [];
    for (let code = 0x0600; code <= 0x06ff; code += 1) {
      const isFolded = special.has(code) || (code >= 0x064b && code <= 0x065f) || (code >= 0x0660 && code <= 0x0669) || (code >= 0x06f0 && code <= 0x06f9);
      if (isFolded) continue;
      const ch = String.fromCharCode(code);
      expect(searchFold(ch).text, code.toString(16)).toBe(general(ch));
      checked.push(code);
    }
    expect(checked.length).toBeGreaterThan(200);
  });

  // Arabic typed on one keyboard arrives composed, pasted from elsewhere decomposed:
  // both must fold alike, and folding a fold changes nothing.
  it.each([
    ['yeh with hamza', 'رئيس'],
    ['waw with hamza', 'مسؤول'],
    ['heh with yeh above', 'ۀ'],
    ['heh goal with hamza', '\u06c2'],
    ['yeh barree with hamza', '\u06d3'],
    ['alef with hamza and madda', 'أإآ'],
    ['mixed with Latin accents', 'Café رئيس'],
  ])('folds %s the same in NFC and NFD, idempotently', (_label, text) => {
    const nfc = searchFold(text.normalize('NFC')).text;
    expect([searchFold(text.normalize('NFD')).text, searchFold(nfc).text]).toEqual([nfc, nfc]);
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
