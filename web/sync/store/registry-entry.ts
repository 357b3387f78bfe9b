// The registry entry of an entity this code names itself.
import { entitySpec, type EntitySpec } from '../../core/records/entity-registry';

export function entryOf(entity: string): EntitySpec {
  const entry = entitySpec(entity);
  if (!entry) throw new Error(`[sync] no registry entry for ${entity}`);
  return entry;
}
