import { describe, expect, it } from 'vitest';
import { appendLinks, changedInList, linksOfList, linksOfTask } from './link-index';

type Link = { readonly taskId: string; readonly listId: string; readonly order: number };

const LISTS = ['a', 'b', 'c'];

// Every version an index was carried to must read as a fresh build of its rows.
function expectFresh(versions: readonly (readonly Link[])[]): void {
  for (const links of versions) {
    const copy = [...links];
    for (const list of LISTS) expect(linksOfList(links, list)).toEqual(linksOfList(copy, list));
    for (const { taskId } of links) expect(linksOfTask(links, taskId)).toEqual(linksOfTask(copy, taskId));
  }
}

describe('the memberships index carried over appends', () => {
  // A paint and its read-back each append to the same older array, so
  // versions branch; long runs cross the flattening of stacked layers and
  // the rebuild after it.
  it.each([
    ['a straight run', 60, 0],
    ['a branch from the older array each time', 60, 1],
    ['a branch and a reorder of a list each time', 40, 2],
    ['a branch, a reorder and a move of a few links of another list each time', 40, 3],
  ])('reads as a fresh build after %s', (_label, runs, branching) => {
    let links: readonly Link[] = Array.from({ length: 30 }, (_, i) => ({ taskId: `t${i}`, listId: LISTS[i % 3], order: i }));
    linksOfList(links, 'a');
    const versions: (readonly Link[])[] = [links];
    for (let n = 0; n < runs; n += 1) {
      const link = { taskId: n % 5 === 0 ? 't1' : `n${n}`, listId: LISTS[n % 3], order: 100 + n };
      const painted = appendLinks(links, [link]);
      // Read between appends, as the paint does.
      linksOfTask(painted, link.taskId);
      let next: readonly Link[] = branching > 0 ? appendLinks(links, [{ ...link }]) : painted;
      if (branching > 1) next = changedInList(next, LISTS[n % 3], (m) => ({ ...m, order: m.order + 1 }));
      if (branching > 2) next = changedInList(next, LISTS[(n + 1) % 3], (m) => (m.order % 3 === 0 ? { ...m, order: m.order + 1 } : m));
      versions.push(painted, next);
      links = next;
    }
    expectFresh(versions);
  });
});
