// The bounded twin of a schema: the same definitions, with unions, fallbacks,
// lazy nodes, callbacks and defaults swapped for the bounded nodes. Zod's own
// nodes do the rest, pushing every issue into the tracker's lists.
import { z, type ZodTypeAny } from 'zod';
import { BoundedCatch, BoundedDefault, BoundedEffects, BoundedLazy, BoundedUnion } from './bounded-nodes';

// A memo of a pure function: a schema's twin is built once, not per validated value.
const twins = new WeakMap<ZodTypeAny, ZodTypeAny>();

export function boundedTwin(schema: ZodTypeAny): ZodTypeAny {
  const known = twins.get(schema);
  if (known !== undefined) return known;
  const made = twinOf(schema);
  twins.set(schema, made);
  return made;
}

const twinAll = (schemas: readonly ZodTypeAny[]): ZodTypeAny[] => schemas.map(boundedTwin);

function twinOfObject(s: z.AnyZodObject): ZodTypeAny {
  let shape: Record<string, ZodTypeAny> | undefined;
  const twinShape = () => (shape ??= Object.fromEntries(Object.entries(s.shape as Record<string, ZodTypeAny>).map(([k, v]) => [k, boundedTwin(v)])));
  return new z.ZodObject({ ...s._def, shape: twinShape, catchall: boundedTwin(s._def.catchall) });
}

// Containers keep Zod's own parsing with twinned children; the rest of the kinds hold no schema.
function twinOfContainer(s: ZodTypeAny): ZodTypeAny | null {
  if (s instanceof z.ZodObject) return twinOfObject(s);
  if (s instanceof z.ZodArray) return new z.ZodArray({ ...s._def, type: boundedTwin(s._def.type) });
  if (s instanceof z.ZodSet) return new z.ZodSet({ ...s._def, valueType: boundedTwin(s._def.valueType) });
  if (s instanceof z.ZodRecord) return new z.ZodRecord({ ...s._def, keyType: boundedTwin(s._def.keyType), valueType: boundedTwin(s._def.valueType) });
  if (s instanceof z.ZodMap) return new z.ZodMap({ ...s._def, keyType: boundedTwin(s._def.keyType), valueType: boundedTwin(s._def.valueType) });
  if (s instanceof z.ZodTuple) {
    const rest = s._def.rest as ZodTypeAny | null;
    return new z.ZodTuple({ ...s._def, items: twinAll(s._def.items as ZodTypeAny[]) as [ZodTypeAny, ...ZodTypeAny[]], rest: rest === null ? null : boundedTwin(rest) });
  }
  if (s instanceof z.ZodIntersection) return new z.ZodIntersection({ ...s._def, left: boundedTwin(s._def.left), right: boundedTwin(s._def.right) });
  if (s instanceof z.ZodOptional) return new z.ZodOptional({ ...s._def, innerType: boundedTwin(s._def.innerType) });
  if (s instanceof z.ZodNullable) return new z.ZodNullable({ ...s._def, innerType: boundedTwin(s._def.innerType) });
  if (s instanceof z.ZodReadonly) return new z.ZodReadonly({ ...s._def, innerType: boundedTwin(s._def.innerType) });
  if (s instanceof z.ZodBranded) return new z.ZodBranded({ ...s._def, type: boundedTwin(s._def.type) });
  if (s instanceof z.ZodPipeline) return new z.ZodPipeline({ ...s._def, in: boundedTwin(s._def.in), out: boundedTwin(s._def.out) });
  if (s instanceof z.ZodDiscriminatedUnion) {
    // Each option's twin is still the object node Zod's discriminated union expects.
    const twinObject = (o: z.AnyZodObject) => boundedTwin(o) as z.AnyZodObject;
    const optionsMap = new Map([...(s._def.optionsMap as Map<z.Primitive, z.AnyZodObject>)].map(([k, v]) => [k, twinObject(v)]));
    return new z.ZodDiscriminatedUnion({ ...s._def, options: (s._def.options as z.AnyZodObject[]).map(twinObject), optionsMap });
  }
  return null;
}

function twinOf(s: ZodTypeAny): ZodTypeAny {
  if (s instanceof z.ZodUnion) return new BoundedUnion(s._def, twinAll(s._def.options as ZodTypeAny[]));
  if (s instanceof z.ZodCatch) return new BoundedCatch(s._def, boundedTwin(s._def.innerType), s._def.catchValue);
  if (s instanceof z.ZodDefault) return new BoundedDefault(s._def, boundedTwin(s._def.innerType), s._def.defaultValue);
  if (s instanceof z.ZodLazy) return new BoundedLazy(s._def, () => boundedTwin(s._def.getter()));
  if (s instanceof z.ZodEffects) return new BoundedEffects(s._def, new z.ZodEffects({ ...s._def, schema: boundedTwin(s._def.schema) }));
  return twinOfContainer(s) ?? s;
}
