import { describe, expect, it } from 'vitest';
import { hasTaskDrag, readTaskDrag, taskDragType, writeTaskDrag } from './task-drag';

function transfer(data: Record<string, string>) {
  return { get types() { return Object.keys(data); }, getData: (type: string) => data[type] ?? '', setData: (type: string, value: string) => void (data[type] = value) };
}

describe('task drag data', () => {
  it('round-trips the app task drag', () => {
    const dt = transfer({});
    writeTaskDrag(dt, { taskId: 't1', fromListId: 'L' });
    expect(hasTaskDrag(dt)).toBe(true);
    expect(readTaskDrag(dt)).toEqual({ taskId: 't1', fromListId: 'L' });
  });

  // A drop from another program, or a page faking the type, must never reach a command.
  it.each<[string, Record<string, string>]>([
    ['plain text from another program', { 'text/plain': 't1' }],
    ['a link', { 'text/uri-list': 'https://example.com' }],
    ['malformed JSON', { [taskDragType]: '{"taskId":' }],
    ['a missing task id', { [taskDragType]: '{"fromListId":"L"}' }],
    ['an over-long task id', { [taskDragType]: JSON.stringify({ taskId: 'x'.repeat(65), fromListId: null }) }],
    ['a list id that is not text', { [taskDragType]: JSON.stringify({ taskId: 't', fromListId: 4 }) }],
  ])('ignores %s', (_label, data) => {
    expect(readTaskDrag(transfer(data))).toBeNull();
  });
});
