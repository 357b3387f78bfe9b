import { describe, expect, it } from 'vitest';
import { otherWindowLabels } from './window-labels';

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
