import { describe, expect, it, vi } from 'vitest';
import type { WriteOp } from './store-shapes';
import { createUndoSlot, filterInverse } from './undo-slot';

describe('filterInverse', () => {
  const inverse: WriteOp[] = [
    { kind: 'task.update', id: 'task_a', patch: { title: 'old', notes: 'n' } },
    { kind: 'task.update', id: 'task_b', patch: { title: 'old b' } },
    { kind: 'taskTag.set', taskId: 'task_b', tagIds: [] },
  ];
  const expectations = [
    { entity: 'task', id: 'task_a', field: 'title', written: 'new' },
    { entity: 'task', id: 'task_b', field: 'title', written: 'new b' },
  ];

  it('keeps every write while the fields still hold what was written', () => {
    const current = (_e: string, id: string) => (id === 'task_a' ? 'new' : 'new b');
    expect(filterInverse({ inverse, fieldExpectations: expectations }, current)).toEqual(inverse);
  });

  it('skips a field the user changed since, dropping a write left empty', () => {
    const current = () => 'edited again';
    expect(filterInverse({ inverse, fieldExpectations: expectations }, current)).toEqual([
      { kind: 'task.update', id: 'task_a', patch: { notes: 'n' } },
      { kind: 'taskTag.set', taskId: 'task_b', tagIds: [] },
    ]);
  });
});

describe('filterInverse over the due fields', () => {
  const inverse: WriteOp[] = [
    { kind: 'task.update', id: 'task_a', patch: { title: 'old', dueDate: null, dueTime: null, reminderOffsetMin: null } },
  ];
  const written = { dueDate: '2026-03-02', dueTime: '09:00', reminderOffsetMin: 15, title: 'new' };
  const expectations = Object.entries(written).map(([field, value]) => ({ entity: 'task', id: 'task_a', field, written: value }));
  // Restoring a null date under a time the user set since, or the other way round, gives a
  // task the store refuses: the group goes back whole or not at all.
  it.each<[string, Record<string, unknown>, WriteOp[]]>([
    ['nothing changed', {}, inverse],
    ['the due date changed', { dueDate: '2026-03-05' }, [{ kind: 'task.update', id: 'task_a', patch: { title: 'old' } }]],
    ['only the due time changed', { dueTime: '10:00' }, [{ kind: 'task.update', id: 'task_a', patch: { title: 'old' } }]],
    ['only the title changed', { title: 'edited' }, [{ kind: 'task.update', id: 'task_a', patch: { dueDate: null, dueTime: null, reminderOffsetMin: null } }]],
  ])('restores the due fields as one group when %s', (_label, since, expected) => {
    const now: Record<string, unknown> = { ...written, ...since };
    expect(filterInverse({ inverse, fieldExpectations: expectations }, (_e, _id, field) => now[field])).toEqual(expected);
  });
});

describe('undo slot', () => {
  const plan = { labelKey: 'toast.moved', labelParams: {}, inverse: [], fieldExpectations: [] };

  it('numbers slots per window and restores only into an empty slot', () => {
    const slot = createUndoSlot();
    const first = slot.set(plan, 'now');
    const taken = slot.take();
    const second = slot.set(plan, 'later');
    slot.restore(first);
    expect([taken?.id, second.id, slot.current()?.id]).toEqual(['undo-1', 'undo-2', 'undo-2']);
  });

  it('calls the expiry callback on replace and clear, never on take', () => {
    const expired = vi.fn();
    const slot = createUndoSlot(expired);
    slot.set(plan, 'a', () => undefined);
    slot.take();
    slot.set(plan, 'b', () => undefined);
    slot.set(plan, 'c');
    slot.clear();
    expect(expired.mock.calls.map(([s]) => s.createdAt)).toEqual(['b']);
  });
});
