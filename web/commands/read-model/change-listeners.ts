// What moves the read model on: another window's commit on the bus, this
// window's own commands through the read base, and the lock session.
import { mergeByIdChanges } from '../by-id-change';
import { modelGroupsFor } from './model-groups';
import { parseChangeScope, splitSnapshot, type ReadBaseState } from './read-base';
import { flagsOf, publish, type ReadState } from './read-model-state';
import { changeFetch, enqueue } from './refetch';

/** Every part (templates and dependencies too, which the model does not hold) is the same array. */
function sameParts(a: object, b: object): boolean {
  const x = a as Record<string, unknown>;
  const y = b as Record<string, unknown>;
  const keys = Object.keys(x);
  return keys.length === Object.keys(y).length && keys.every((key) => Object.hasOwn(y, key) && x[key] === y[key]);
}

/** Changes within one frame are fetched together. */
export function onChange(s: ReadState, payload: unknown): void {
  const scope = parseChangeScope(payload);
  if (scope === null) {
    s.log('[readModel] ignored an invalid data:changed payload');
    return;
  }
  if (modelGroupsFor(scope.entities).size === 0) return;
  if (s.framed !== null) {
    s.framed.push(scope);
    return;
  }
  s.framed = [scope];
  s.scheduleFrame(() => {
    const scopes = s.framed ?? [];
    s.framed = null;
    const entities = [...new Set(scopes.flatMap((c) => c.entities))];
    void enqueue(s, changeFetch(s, entities, mergeByIdChanges(scopes.map((c) => c.byId))));
  });
}

// The window's own commands reach the model here, optimistic or read
// back, and take the new snapshot at once: they never touch the device's
// locks and shares, which change through `committed` or the bus.
export function onBase(s: ReadState, state: ReadBaseState, previous: ReadBaseState): void {
  if (s.disposed || state.version === previous.version || !s.store.getState().loaded) return;
  // A read-back that found every part as its paint showed it (the same arrays) changes nothing: no state is set, so nothing renders twice.
  if (sameParts(state.snapshot, previous.snapshot)) return;
  if (state.optimistic || previous.optimistic || !s.changeRefreshRunning) {
    publish(s, { ...s.store.getState().raw, ...splitSnapshot(state.snapshot) });
  }
}

export function onSession(s: ReadState): void {
  const next = flagsOf(s.deps.session);
  if (next.hasPin === s.flags.hasPin && next.unlocked === s.flags.unlocked) return;
  s.flags = next;
  publish(s, s.store.getState().raw);
}
