import { describe, expect, it } from 'vitest';
import { otherWindowLabels, pageLabelOf } from './window-labels';

describe('pageLabelOf', () => {
  // The host names a task window after its task id only when the id can be a label.
  it.each([
    ['main', 'main', '?win=main', 'main'],
    ['a task window', 'task', '?win=task&id=t_1', 'task-t_1'],
    ['a task window without an id', 'task', '?win=task', 'task'],
    ['an id with a dot', 'task', '?win=task&id=a.b', 'task'],
    ['an id of 65 characters', 'task', `?win=task&id=${'a'.repeat(65)}`, 'task'],
    ['an id on another role', 'capture', 'win=capture&id=x', 'capture'],
  ] as const)('names %s', (_label, role, query, expected) => {
    expect(pageLabelOf(role, query)).toBe(expected);
  });
});

describe('otherWindowLabels', () => {
  it('lists every window but this one and the menu surface', async () => {
    const invoke = (cmd: string) => Promise.resolve(cmd === 'plugin:window|get_all_windows' ? ['main', 'popup-surface', 'task-1'] : null);
    await expect(otherWindowLabels(invoke, 'main')).resolves.toEqual(['task-1']);
  });

  it.each([
    ['a refusal', () => Promise.reject(new Error('plugin window is not available yet')), 'plugin window is not available yet'],
    ['an answer that is not a list of labels', () => Promise.resolve(['main', 3]), 'the host answered an invalid window list'],
  ] as const)('rejects on %s', async (_label, invoke, message) => {
    await expect(otherWindowLabels(invoke, 'main')).rejects.toThrow(message);
  });
});
