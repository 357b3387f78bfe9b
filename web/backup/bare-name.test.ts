import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { isBareName } from './bare-name';

// The host's rule for 1.x attachment names; both sides read this case file.
const cases = JSON.parse(readFileSync(join(__dirname, 'testing/bare-name-cases.json'), 'utf8')) as [string, boolean][];

describe('isBareName', () => {
  it('has its cases', () => expect(cases.length).toBeGreaterThan(10));
  it.each(cases)('%j is bare: %s', (name, bare) => expect(isBareName(name)).toBe(bare));
});
