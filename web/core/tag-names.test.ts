import { describe, expect, it } from 'vitest';
import { dependencyIdOf, normalizeTagName, tagIdOf } from './tag-names';

describe('normalizeTagName', () => {
  it.each([
    ['case and outer spaces', '  WORK  ', 'work'],
    ['inner white space runs', 'deep \t\n work', 'deep work'],
    ['compatibility forms', 'Ｗｏｒｋ ﬁx', 'work fix'],
    ['Arabic marks and tatweel', 'عَمَـل', 'عمل'],
    ['Arabic-Indic digits are kept', 'مهمة٣', 'مهمة٣'],
    ['only marks', 'ًٌ', ''],
  ])('normalises %s', (_label, name, normalised) => {
    expect(normalizeTagName(name)).toBe(normalised);
  });
});

describe('tagIdOf', () => {
  // Digests computed with an independent SHA-256 of the UTF-8 bytes.
  it.each([
    ['Work', 'tg_00e13ed7af55b27622f1d6ea'],
    ['WORK', 'tg_00e13ed7af55b27622f1d6ea'],
    [' work ', 'tg_00e13ed7af55b27622f1d6ea'],
    ['wَork', 'tg_00e13ed7af55b27622f1d6ea'],
    ['عَمَل', 'tg_f0d323c43b8071faaec21c62'],
    ['\uD800x', 'tg_a87ce46793cc659b79bd187e'],
  ])('derives %j', (name, id) => {
    expect(tagIdOf(name)).toBe(id);
  });
});

describe('dependencyIdOf', () => {
  it('hashes the ordered pair', () => {
    expect(dependencyIdOf('a', 'b')).toBe('dep_0eab8a0a3380abf4c7d1fb0b');
    expect(dependencyIdOf('b', 'a')).toBe('dep_5f5a30c8329d171ee90e7696');
  });
});
