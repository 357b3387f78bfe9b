// The command palette's results for a three-letter query over 10,000 tasks,
// beside a plain title filter of the same tasks (aim: at most 3x).
import { bench, describe } from 'vitest';
import { makeList, makeRaw, makeTask } from '../web/commands/read-model/test-records';
import { buildWorkspaceModel } from '../web/commands/read-model/workspace-model';
import { paletteSearch } from '../web/views/palette/palette-search';

const WORDS = ['report', 'call', 'review', 'plan', 'café', 'budget', 'تقرير', 'اجتماع', 'مراجعة', 'ميزانية'];
const lists = Array.from({ length: 20 }, (_, i) => makeList({ id: `l${i}`, title: `List ${i}`, order: i }));
const tasks = Array.from({ length: 10_000 }, (_, i) =>
  makeTask({ id: `t${i}`, listId: `l${i % 20}`, title: `${WORDS[i % WORDS.length]} ${WORDS[(i * 7) % WORDS.length]} ${i}`, order: i }));
const model = buildWorkspaceModel(makeRaw({ lists, tasks }), { hasPin: false, unlocked: true });
const titles = model.tasks.map((r) => r.task.title);
const search = paletteSearch({ model });

describe('palette search, "rev" over 10,000 tasks', () => {
  bench('plain title filter', () => {
    const q = 'rev';
    titles.filter((t) => t.toLowerCase().includes(q)).slice(0, 5);
  });
  bench('palette results', () => {
    search.results('rev', 'all', []);
  });
});
