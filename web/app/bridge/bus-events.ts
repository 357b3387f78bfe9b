// The events windows may send each other, with the shape of each payload.
import { z } from 'zod';
import { byIdChangeSchema } from '../../commands/by-id-change';

const strings = z.array(z.string());
const none = z.object({}).strict();
const anyObject = z.object({}).passthrough();
const finite = z.number().finite();

export const busEvents = Object.freeze({
  'data:changed': z
    .object({ entities: strings, listIds: strings.optional(), taskIds: strings.optional(), byId: byIdChangeSchema.optional() })
    .strict(),
  'settings:changed': z.object({ keys: strings }).strict(),
  'session:changed': anyObject,
  'sync:status': anyObject,
  'app:reload': none,
  'nav:open': z.object({ path: z.string() }).strict(),
  'win:focusTask': z.object({ taskId: z.string() }).strict(),
  'hotkey:status': z.object({ binding: z.string(), status: z.enum(['ok', 'conflict']), reason: z.string().optional() }).strict(),
  'capture:added': z.object({ taskId: z.string() }).strict(),
  'capture:newList': none,
  'capture:planWithAi': z.object({ request: z.string().min(1), goal: z.string().max(2000) }).strict(),
  'capture:planWithAi-ack': z.object({ request: z.string().min(1), ok: z.boolean() }).strict(),
  'notif:activated': z.object({ kind: z.string(), action: z.string(), taskId: z.string().optional(), n: finite }).strict(),
  'timer:changed': z.object({ taskId: z.string().optional(), state: z.string() }).strict(),
  'timer:tick-sync': z
    .object({ taskId: z.string(), state: z.string(), segmentStartedAt: z.string().nullable(), bankedS: finite })
    .strict(),
  'app:ready': none,
  'menu:surface-select': z.object({ requestId: z.string().min(1), index: finite, level: z.enum(['parent', 'sub']) }).strict(),
  'win:highlight': anyObject,
  'win:snapped': anyObject,
  'win:ready': anyObject,
  'win:task-result': z.object({ kind: z.literal('deleted'), taskId: z.string().min(1) }).strict(),
  'app:flush-request': z.object({ request: z.string() }).strict(),
  'app:flush-ack': z.object({ request: z.string(), label: z.string(), ok: z.boolean() }).strict(),
  'drafts:gather': z.object({ request: z.string().min(1) }).strict(),
  'drafts:reply': z
    .object({
      request: z.string().min(1),
      label: z.string().min(1),
      drafts: z.array(z.object({ surface: z.string(), key: z.string(), text: z.string() }).strict()).max(500),
    })
    .strict(),
});

export type BusEvent = keyof typeof busEvents;

// Hints a receiver can go without: a message whose only fault is in one of
// them arrives without it (a change then reads whole), never with it.
const droppableHints: Partial<Record<BusEvent, readonly string[]>> = Object.freeze({
  'data:changed': ['listIds', 'taskIds', 'byId'],
});

/**
 * The fields of a received payload as the event's check lets them through:
 * all of them, the valid ones without a faulty droppable hint (`dropped`
 * names it), or null when the message must be refused.
 */
export function checkedBusFields(
  name: BusEvent,
  fields: Record<string, unknown>,
): { fields: Record<string, unknown>; dropped: string[] } | null {
  const schema = busEvents[name];
  if (schema.safeParse(fields).success) return { fields, dropped: [] };
  const hints = droppableHints[name] ?? [];
  // Every event is a plain object schema, so each hint is checked on its own.
  const shape = schema.shape as Record<string, z.ZodTypeAny>;
  const dropped = hints.filter((key) => Object.hasOwn(fields, key) && !shape[key]?.safeParse(fields[key]).success);
  if (dropped.length === 0) return null;
  const kept = Object.fromEntries(Object.entries(fields).filter(([key]) => !dropped.includes(key)));
  return schema.safeParse(kept).success ? { fields: kept, dropped } : null;
}
export type BusPayload<E extends BusEvent> = z.input<(typeof busEvents)[E]>;
/** What handlers receive: the fields plus the version and the sender's origin. */
export type BusDelivery<E extends BusEvent> = BusPayload<E> & { readonly v: 1; readonly from: string };
export type BusMessage = { readonly event: BusEvent; readonly payload: Record<string, unknown> };

export function isBusEvent(name: unknown): name is BusEvent {
  return typeof name === 'string' && Object.hasOwn(busEvents, name);
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const proto: unknown = Object.getPrototypeOf(value);
  return proto === Object.prototype || proto === null;
}
