// The registry entry of an entity this code names itself.
import { entitySpec, type EntitySpec } from '../../core/records/entity-registry';

export function specOf(entity: string): EntitySpec {
  const spec = entitySpec(entity);
  if (!spec) throw new Error(`[sync] no registry entry for ${entity}`);
  return spec;
}
