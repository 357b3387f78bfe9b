// The selection bar's model at each selection change over 10,000 tasks (a
// quarter of them subtasks), beside a plain filter of the selected rows over
// the same model: the bar reads counts, so it should cost about that filter.
import { bench, describe } from 'vitest';
import { buildWorkspaceModel } from '../web/commands/read-model/workspace-model';
import { makeList, makeRaw, makeTask } from '../web/commands/read-model/test-records';
import { bulkSelectionModel } from '../web/views/models/bulk-selection';

const TASKS = Number(process.env.BENCH_SELECTION_TASKS ?? 10_000);
const LISTS = 5;

const tasks = Array.from({ length: TASKS }, (_, i) =>
  makeTask({ id: `t${i}`, listId: `l${i % LISTS}`, parentId: i % 4 === 0 ? null : `t${i - (i % 4)}` }));
const model = buildWorkspaceModel(
  makeRaw({ lists: Array.from({ length: LISTS }, (_, i) => makeList({ id: `l${i}` })), tasks }),
  { hasPin: false, unlocked: true },
);
const visibleIds = model.tasks.slice(0, 40).map((r) => r.task.id);

// Each call picks one more row, as a click does: a new set every time.
let picked = new Set<string>();
let step = 0;
const nextSelection = () => {
  step = (step + 7) % TASKS;
  picked = picked.size > 200 ? new Set([`t${step}`]) : new Set(picked).add(`t${step}`);
  return picked;
};

describe(`selection bar over ${TASKS} tasks, one more row picked`, () => {
  bench('baseline: Array.filter of the selected rows', () => {
    const selection = nextSelection();
    void model.tasks.filter((r) => selection.has(r.task.id)).length;
  });
  bench('bulkSelectionModel, counts read', () => {
    void bulkSelectionModel({ model, selection: nextSelection(), visibleIds }).count;
  });
});
