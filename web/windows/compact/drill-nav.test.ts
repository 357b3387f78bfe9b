import { describe, expect, it } from 'vitest';
import { formatRoute } from '../../app/routing/route-path';
import type { DrillPlace } from '../../views/models/drill-place';
import { fullRouteOf, goBack, goToCrumb, openPlace } from './drill-nav';

const root: DrillPlace = { level: 'projects' };
const lists: DrillPlace = { level: 'lists', project: 'p' };
const tasks: DrillPlace = { level: 'tasks', project: 'p', list: 'l' };
const b: DrillPlace = { level: 'task', project: 'p', list: 'l', task: 'b' };
const c: DrillPlace = { level: 'task', project: 'p', list: 'l', task: 'c' };
const path = [root, lists, tasks, b, c];

describe('drill navigation', () => {
  it('goes back and to a crumb with the focus on the place left', () => {
    expect(goBack(path)).toEqual({ stack: [root, lists, tasks, b], focus: 'c' });
    expect(goBack([root])).toEqual({ stack: [root], focus: null });
    expect(goToCrumb(path, 1)).toEqual({ stack: [root, lists], focus: 'l' });
    expect(goToCrumb(path, 0)).toEqual({ stack: [root], focus: 'p' });
    expect(goToCrumb(path, 4).stack).toBe(path);
    expect(openPlace([root], lists)).toEqual({ stack: [root, lists], focus: null });
  });

  it.each([
    [root, '/workspace/all'],
    [{ level: 'lists', project: 'all' } as DrillPlace, '/workspace/all'],
    [lists, '/workspace/all?project=p'],
    [tasks, '/workspace/lists/l?project=p'],
    [c, '/workspace/lists/l?project=p&task=c'],
  ])('opens %o in the main window at %s', (place, path) => {
    expect(formatRoute(fullRouteOf(place))).toBe(path);
  });
});
