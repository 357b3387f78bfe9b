import { describe, expect, it } from 'vitest';
import { z } from 'zod';
import { boundedSafeParse } from './bounded-parse';
import { contextualSchema } from './contextual-schema';

const record = z.object({ id: z.string(), tags: z.array(z.string()), seq: z.number().int() });
const checked = contextualSchema(record, { tags: [], seq: 0 });
const outcome = (value: unknown) => {
  const r = boundedSafeParse(checked, value);
  return r.success ? { data: r.data } : { issues: r.error.issues.map((i) => [i.code, i.path.join('.'), i.message]) };
};

describe('contextualSchema', () => {
  it.each<[string, unknown, unknown]>([
    ['drops the context members from a valid record', { id: 'a' }, { data: { id: 'a' } }],
    ['sets the context over the record\'s own members', { id: 'a', tags: 'junk', seq: 'x' }, { data: { id: 'a' } }],
    ['keeps a share id', { id: 'a', shareId: 'share_1' }, { data: { id: 'a', shareId: 'share_1' } }],
    ['refuses a share id that is not an id', { id: 'a', shareId: 'a:b' }, { issues: [['custom', 'shareId', 'Invalid share id']] }],
    ['reports the record\'s issues with their paths', { id: 7, shareId: '' }, { issues: [['custom', 'id', 'Expected string, received number'], ['custom', 'shareId', 'Invalid share id']] }],
    ['checks a value that is not an object unchanged', 'text', { issues: [['custom', '', 'Expected object, received string']] }],
  ])('%s', (_name, value, expected) => {
    expect(outcome(value)).toEqual(expected);
  });
});
