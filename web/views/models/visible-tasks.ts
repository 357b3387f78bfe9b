// The visible rows' tasks as one array, handed the tree index of the array
// made for the model before when the rows changed in place or gained one row,
// so that a card's progress after an edit costs no walk over every task.
import type { Task } from '../../core/records/records';
import { carryInsert, carryTreeIndex } from '../../core/tasks/tree-index';
import type { TaskRow } from '../../commands/read-model/workspace-model';

/** Past this many replaced rows the carried index is no cheaper than a build. */
const MAX_REPLACED = 256;

let last: { readonly rows: readonly TaskRow[]; readonly tasks: readonly Task[] } | null = null;

function carry(prev: NonNullable<typeof last>, rows: readonly TaskRow[], tasks: readonly Task[]): void {
  if (rows.length === prev.rows.length) {
    const replaced: number[] = [];
    for (let at = 0; at < rows.length; at += 1) {
      if (rows[at] !== prev.rows[at] && replaced.push(at) > MAX_REPLACED) return;
    }
    // The carry itself checks that each replaced row keeps its id, parent and liveness.
    carryTreeIndex(prev.tasks, tasks, replaced);
  } else if (rows.length === prev.rows.length + 1) {
    let at = 0;
    while (at < prev.rows.length && rows[at] === prev.rows[at]) at += 1;
    for (let k = at; k < prev.rows.length; k += 1) if (rows[k + 1] !== prev.rows[k]) return;
    carryInsert(prev.tasks, tasks, at);
  }
}

export function tasksOfRows(rows: readonly TaskRow[]): readonly Task[] {
  const tasks = rows.map((r) => r.task);
  if (last !== null) carry(last, rows, tasks);
  last = { rows, tasks };
  return tasks;
}
