import { describe, expect, it, vi } from 'vitest';
import { createVisibilityGate } from './reminder-delivery';
import type { DueReminder } from './reminder-plan';

const reminder = (taskId: string, fireAt: string) => ({ taskId, fireAt }) as DueReminder;

describe('createVisibilityGate', () => {
  it('holds reminders while a window starts hidden and shows the latest of each task once it shows', () => {
    let change: (visible: boolean) => void = () => {};
    const show = vi.fn();
    const gate = createVisibilityGate({ lifecycle: { visible: () => false, subscribe: (l) => ((change = l), () => {}) }, show });
    gate.deliver(reminder('a', '09:00'));
    gate.deliver(reminder('b', '09:01'));
    gate.deliver(reminder('a', '09:05'));
    gate.deliver(reminder('c', '09:06'));
    gate.withdraw('c');
    expect([show.mock.calls.length, gate.pending]).toEqual([0, 2]);
    change(true);
    expect(show.mock.calls.map(([r]) => `${r.taskId}@${r.fireAt}`)).toEqual(['b@09:01', 'a@09:05']);
    gate.deliver(reminder('d', '09:10'));
    expect(show).toHaveBeenCalledTimes(3);
    gate.dispose();
    expect(gate.pending).toBe(0);
  });
});
