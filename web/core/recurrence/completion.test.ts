import { describe, expect, it } from 'vitest';
import { fixedZone } from '../calendar/zone';
import { completionPayload, type CompletionData } from './completion';

const gone = '2025-01-01T00:00:00.000Z';
const data: CompletionData = {
  tasks: [
    { id: 'root', parentId: null, title: 'Root', effort: 9, listId: 'L1' },
    { id: 'a', parentId: 'root', title: 'A', effort: 2 },
    { id: 'b', parentId: 'root', title: 'B', effort: 3 },
    { id: 'b1', parentId: 'b', title: 'B1', effort: 5, deletedAt: gone },
    { id: 'solo', parentId: null, title: 'Solo', effort: 4, listId: 'L9' },
  ],
  memberships: [
    { taskId: 'root', listId: 'L3' },
    { taskId: 'root', listId: 'L1' },
    { taskId: 'root', listId: 'L1' },
    { taskId: 'root', listId: 'Lgone' },
  ],
  lists: [
    { id: 'L1', order: 2 },
    { id: 'L3', order: 1 },
    { id: 'Lgone', order: 0, deletedAt: gone },
    { id: 'L9', order: 5 },
  ],
  projects: [
    { id: 'P1', order: 3 },
    { id: 'P2', order: 1 },
    { id: 'Pgone', order: 0, deletedAt: gone },
  ],
  listProjects: [
    { listId: 'L3', projectId: 'Pgone' },
    { listId: 'L1', projectId: 'P1' },
    { listId: 'L1', projectId: 'P2' },
  ],
};

const utc = fixedZone(0);

describe('completionPayload', () => {
  it('a subtask: its leaves, its root’s live lists in list order, the first list with a live project', () => {
    expect(completionPayload(data, 'b', '2025-03-02T10:00:00Z', { dueDate: '2025-03-01', dueTime: '09:00' }, utc)).toEqual({
      points: 3,
      listIds: ['L3', 'L1'],
      projectId: 'P2',
      dueAt: '2025-03-01T09:00',
      onTime: false,
      taskTitle: 'B',
    });
  });

  it('a root sums its live leaves; undated is on time', () => {
    expect(completionPayload(data, 'root', '2025-03-02T10:00:00Z', null, utc)).toMatchObject({
      points: 5,
      dueAt: null,
      onTime: true,
    });
  });

  it('on time on the due day, in the zone', () => {
    expect(completionPayload(data, 'a', '2025-03-01T23:30:00Z', { dueDate: '2025-03-01', dueTime: null }, utc).onTime).toBe(true);
    expect(completionPayload(data, 'a', '2025-03-01T23:30:00Z', { dueDate: '2025-03-01' }, fixedZone(60)).onTime).toBe(false);
  });

  it('a root without memberships uses its home list; no project gives null', () => {
    expect(completionPayload(data, 'solo', '2025-03-02T10:00:00Z', null, utc)).toMatchObject({ listIds: ['L9'], projectId: null });
  });

  it('an unknown task is a range error', () => {
    expect(() => completionPayload(data, 'b1', '2025-03-02T10:00:00Z', null, utc)).toThrow('unknown task: b1');
  });
});
