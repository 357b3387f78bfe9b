import { describe, expect, it } from 'vitest';
import { z, type SafeParseReturnType } from 'zod';
import { listSchema, taskSchema } from '../records/records';
import { recurrenceRuleSchema } from '../records/recurrence-rule';
import { smartListRulesSchema } from '../records/smart-list-rules';
import { templatePayloadSchema } from '../records/template-payload';
import { boundedParse, boundedSafeParse } from './bounded-parse';

const T0 = '2025-03-01T08:00:00.000Z';
const stamps = { createdAt: T0, updatedAt: T0, deletedAt: null };
const task = (over: Record<string, unknown> = {}) => ({
  id: 'task_1', listId: 'list_1', parentId: null, title: 'Write', notes: null, status: 'todo', importance: 'none', urgency: 'none', effort: 1,
  startDate: null, dueDate: null, dueTime: null, reminderOffsetMin: null, recurrence: null, order: 0, completedAt: null, autoComplete: 1,
  estimateSeconds: null, isSample: 0, extra: null, tags: [], ...stamps, ...over,
});
// As text: a union issue's nested errors carry functions of their own.
const outcome = (r: SafeParseReturnType<unknown, unknown>) => JSON.stringify(r.success ? { data: r.data } : { issues: r.error.issues });
const fields = (n: number, schema: z.ZodTypeAny) => z.object(Object.fromEntries(Array.from({ length: n }, (_, i) => [`f${i}`, schema])));
const numbers = (n: number) => Object.fromEntries(Array.from({ length: n }, (_, i) => [`f${i}`, i]));
const sizeOf = (issues: readonly z.ZodIssue[]): number =>
  issues.reduce((n, i) => n + 1 + (i.code === 'invalid_union' ? i.unionErrors.reduce((m, e) => m + sizeOf(e.issues), 0) : 0), 0);

describe('boundedSafeParse', () => {
  // Small values, valid or not, give exactly what Zod's own safeParse gives.
  it.each<[string, z.ZodTypeAny, unknown]>([
    ['a task with a repeat rule, tags and unknown fields', taskSchema, task({ dueDate: '2025-03-04', recurrence: { freq: 'weekly', interval: 2, byWeekday: [1] }, tags: [{ id: 'g1', name: 'x' }], futureField: { a: 1 } })],
    ['a task of an old status spelling', taskSchema, task({ status: 'wip' })],
    ['a task of an unknown status', taskSchema, task({ status: 'maybe', effort: 'lots' })],
    ['a task whose repeat rule is broken', taskSchema, task({ dueDate: '2025-03-01', recurrence: { freq: 'daily', interval: 0 } })],
    ['a repeat rule', recurrenceRuleSchema, { freq: 'monthly', interval: 1, bySetPos: -1, byWeekday: [5], until: '2025-12-31' }],
    ['smart-list rules in old spellings', smartListRulesSchema, { v: 1, due: ['week', 'today'], imp: [3, 'low'], urg: [1], status: ['open', 'wip'] }],
    ['a nested template', templatePayloadSchema, { v: 1, root: { title: 'R', children: [{ title: 'C', dueTime: '25:00', children: [{ title: 'D' }] }] } }],
    ['a list', listSchema, { id: 'list_1', title: 'Inbox', color: null, order: 0, parentId: null, dueDate: null, isDefault: 1, isSample: 0, extra: null, ...stamps }],
    ['not a list', listSchema, { id: 'a:b', title: 7 }],
    ['a discriminated union', z.discriminatedUnion('k', [z.object({ k: z.literal('a'), n: z.number() }), z.object({ k: z.literal('b') })]), { k: 'a', n: 'x' }],
    ['a failing union', z.union([z.string(), z.object({ a: z.number() })]), { a: 'x' }],
  ])('%s as Zod does', (_name, schema, value) => {
    expect(outcome(boundedSafeParse(schema, value))).toEqual(outcome(schema.safeParse(value)));
  });

  it('stops at a too-long array with one issue, before its items are looked at', () => {
    let looked = 0;
    const schema = z.array(z.number().refine(() => (looked += 1) > 0)).max(100);
    const result = boundedSafeParse(schema, new Array<number>(10_000_000).fill(0));
    expect(result.success ? [] : result.error.issues.map((i) => i.code)).toEqual(['too_big']);
    expect(looked).toBe(0);
  });

  it('keeps about the budget of issues from a value with 1000 invalid fields', () => {
    const result = boundedSafeParse(fields(1000, z.string()), numbers(1000));
    expect(result.success ? 0 : result.error.issues.length).toBe(100);
    const small = boundedSafeParse(fields(1000, z.string()), numbers(1000), 10);
    expect(small.success ? 0 : small.error.issues.length).toBe(10);
  });

  it('cuts a failing union to whole alternatives within twice the budget', () => {
    const wide = fields(100, z.string());
    const result = boundedSafeParse(z.union([wide, wide, ...Array.from({ length: 298 }, () => wide)]), numbers(100));
    const issues = result.success ? [] : result.error.issues;
    expect(issues.map((i) => i.code)).toEqual(['invalid_union']);
    expect(sizeOf(issues)).toBe(200);
    const alternatives = issues[0]?.code === 'invalid_union' ? issues[0].unionErrors.map((e) => e.issues.length) : [];
    expect(alternatives).toEqual([100, ...new Array<number>(99).fill(1)]);
  });

  it('answers the dirty alternative of a union, and stops on an oversized one', () => {
    const dirty = z.union([z.object({ a: z.string() }), z.object({ b: z.number().refine((n) => n > 0) })]);
    expect(outcome(boundedSafeParse(dirty, { b: -1 }))).toEqual(outcome(dirty.safeParse({ b: -1 })));
    const oversized = z.object({ u: z.union([z.string(), z.array(z.number()).max(2)]), after: z.string() });
    const result = boundedSafeParse(oversized, { u: [1, 2, 3], after: 1 });
    expect(result.success ? [] : result.error.issues.map((i) => [i.code, i.path.join('.')])).toEqual([['too_big', 'u']]);
  });

  it('answers the fallback of a node whose inner check ran out of budget, and gives its issues back', () => {
    const schema = z.object({ kept: z.array(z.string()).catch([]), long: z.array(z.string()).max(3).catch(['x']), b: z.string(), c: z.string(), d: z.string() });
    const result = boundedSafeParse(schema, { kept: new Array<number>(150).fill(1), long: ['1', '2', '3', '4'], b: 1, c: 2, d: 3 });
    expect(result.success ? [] : result.error.issues.map((i) => i.path.join('.'))).toEqual(['b', 'c', 'd']);
    expect(boundedParse(schema.omit({ b: true, c: true, d: true }), { kept: [1], long: ['1', '2', '3', '4'] })).toEqual({ kept: [], long: ['x'] });
  });

  it('cuts repeated failing checks of one object once the budget is spent', () => {
    type Node = { next: Node | null; a?: number; b?: number };
    const node: z.ZodType<unknown> = z.lazy(() => z.union([z.object({ next: node.nullable(), a: z.literal(1) }), z.object({ next: node.nullable(), b: z.literal(1) })]));
    let reads = 0;
    const chain = (depth: number): Node | null => {
      if (depth === 0) return null;
      const next = chain(depth - 1);
      return { get next() { reads += 1; return next; } };
    };
    const value = chain(12);
    expect(boundedSafeParse(node, value).success).toBe(false);
    expect(reads).toBeLessThan(1000);
  });

  const boom = (): string => { throw new Error('boom'); };
  it.each<[string, z.ZodTypeAny, unknown]>([
    ['a refinement', z.object({ a: z.string().refine(boom) }), { a: 'x' }],
    ['a union alternative', z.union([z.number(), z.string().transform(boom)]), 'x'],
    ['a fallback', z.string().transform(boom).catch('x'), 'x'],
    ['a default', z.string().default(boom), undefined],
  ])('lets an error thrown in %s through', (_name, schema, value) => {
    expect(() => boundedSafeParse(schema, value)).toThrow('boom');
  });

  it('leaves other validations of the same schema unbounded', () => {
    const schema = fields(300, z.string());
    boundedSafeParse(schema, numbers(300));
    expect(schema.safeParse(numbers(300)).error?.issues).toHaveLength(300);
  });

  it('throws the validation error from boundedParse', () => {
    expect(() => boundedParse(z.object({ a: z.string() }), { a: 1 })).toThrow(z.ZodError);
  });
});
