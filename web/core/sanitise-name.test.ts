import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { sanitiseName } from './sanitise-name';

// One case file for this twin and the host's, so the two cannot drift apart.
const cases = JSON.parse(readFileSync(new URL('../app/testing/sanitise-name-cases.json', import.meta.url), 'utf8')) as [string, string][];

describe('sanitiseName', () => {
  it.each(cases)('%j gives %j', (name, want) => {
    expect(sanitiseName(name)).toBe(want);
  });

  it('leaves room for the id and ".part" in a file name', () => {
    const name = sanitiseName(`${'ب'.repeat(300)}.pdf`);
    expect(new TextEncoder().encode(name).length).toBeLessThanOrEqual(200);
    expect(name.endsWith('.pdf')).toBe(true);
  });
});
