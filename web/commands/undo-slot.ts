// The one undo slot of a window, and the field checks that keep an undo from
// overwriting what the user changed since.
import type { Params, UndoPlan } from './definitions';
import type { WriteOp } from './store-shapes';
import { valuesEqual } from './values-equal';

export interface UndoSlot {
  readonly id: string;
  readonly labelKey: string | null;
  readonly labelParams: Params;
  readonly inverse: readonly WriteOp[];
  readonly fieldExpectations: UndoPlan['fieldExpectations'];
  readonly createdAt: string;
  readonly onExpire?: () => void;
}

export type CurrentValue = (entity: string, id: string, field: string) => unknown;

/** Task fields an undo restores together or not at all. */
const DUE_GROUP = ['dueDate', 'dueTime', 'reminderOffsetMin', 'recurrence'] as const;

/** The slot's inverse writes, less the task fields that no longer hold what the command wrote. */
export function filterInverse(slot: Pick<UndoSlot, 'inverse' | 'fieldExpectations'>, current: CurrentValue): WriteOp[] {
  const changed = new Map<string, Set<string>>();
  for (const e of slot.fieldExpectations) {
    if (valuesEqual(current(e.entity, e.id, e.field), e.written)) continue;
    const key = `${e.entity}:${e.id}`;
    changed.set(key, (changed.get(key) ?? new Set()).add(e.field));
  }
  if (changed.size === 0) return [...slot.inverse];
  // A due time, reminder or rule only stands with its due date: once one of them changed,
  // putting back the others alone could give a task the store refuses.
  for (const fields of changed.values()) {
    if (DUE_GROUP.some((f) => fields.has(f))) for (const f of DUE_GROUP) fields.add(f);
  }
  const out: WriteOp[] = [];
  for (const op of slot.inverse) {
    const fields = op.kind === 'task.update' ? changed.get(`task:${op.id}`) : undefined;
    if (op.kind !== 'task.update' || !fields) {
      out.push(op);
      continue;
    }
    const patch = Object.fromEntries(Object.entries(op.patch).filter(([field]) => !fields.has(field)));
    if (Object.keys(patch).length > 0) out.push({ ...op, patch });
  }
  return out;
}

export interface UndoSlotHolder {
  current(): UndoSlot | null;
  set(plan: UndoPlan, createdAt: string, onExpire?: () => void): UndoSlot;
  clear(): void;
  take(): UndoSlot | null;
  restore(slot: UndoSlot): void;
  dispose(): void;
  subscribe(listener: (slot: UndoSlot | null) => void): () => void;
}

export function createUndoSlot(onExpired?: (slot: UndoSlot) => void): UndoSlotHolder {
  let slot: UndoSlot | null = null;
  let counter = 0;
  const listeners = new Set<(slot: UndoSlot | null) => void>();
  function replace(next: UndoSlot | null, expire: boolean): void {
    const old = slot;
    slot = next;
    if (expire && old?.onExpire && onExpired) onExpired(old);
    for (const l of [...listeners]) l(slot);
  }
  return {
    current: () => slot,
    set(plan, createdAt, onExpire) {
      const next: UndoSlot = {
        id: `undo-${++counter}`,
        labelKey: plan.labelKey,
        labelParams: plan.labelParams,
        inverse: plan.inverse,
        fieldExpectations: plan.fieldExpectations,
        createdAt,
        ...(onExpire ? { onExpire } : {}),
      };
      replace(next, true);
      return next;
    },
    clear: () => replace(null, true),
    take() {
      const taken = slot;
      if (taken) replace(null, false);
      return taken;
    },
    restore(taken) {
      if (slot === null) replace(taken, false);
    },
    dispose: () => replace(null, true),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
