// SmartListRules (Part 1.103): the versioned rules of a saved filter. Unknown members are kept.
import { z } from 'zod';
import { idField, quadrantField, statusField } from './fields';

const dueRule = z.preprocess((v) => (v === 'week' ? 'next7' : v), z.enum(['overdue', 'today', 'next7', 'has', 'none']));

const LEVEL_BY_NUMBER: Record<number, string> = { 1: 'low', 2: 'medium', 3: 'high' };
const levelRule = z.preprocess(
  (v) => (typeof v === 'number' && LEVEL_BY_NUMBER[v] !== undefined ? LEVEL_BY_NUMBER[v] : v),
  z.enum(['low', 'medium', 'high']),
);

const rulesObject = z.object({
  v: z.literal(1),
  due: z.array(dueRule).default([]),
  prio: z.array(z.union([quadrantField, z.literal('none')])).default([]),
  imp: z.array(levelRule).default([]),
  urg: z.array(levelRule).default([]),
  status: z.array(statusField).default([]),
  tags: z.array(idField).default([]),
  words: z.string().default(''),
});

export type SmartListRules = z.output<typeof rulesObject>;
export type SmartDueRule = SmartListRules['due'][number];

export const smartListRulesSchema: z.ZodType<SmartListRules, z.ZodTypeDef, unknown> = rulesObject.passthrough();

/** {v: 1} with every list empty and `words` empty. */
const empty: SmartListRules = { v: 1, due: [], prio: [], imp: [], urg: [], status: [], tags: [], words: '' };
for (const list of Object.values(empty)) if (Array.isArray(list)) Object.freeze(list);
export const emptySmartListRules: Readonly<SmartListRules> = Object.freeze(empty);
