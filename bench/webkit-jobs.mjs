// The list benches' seeding and list-body frames, over the shared page jobs.
import { REGISTER_FAMILIES } from '../e2e/harness.mjs';
import { framesScript, median, pageJob as runPageJob, pct } from './page-jobs.mjs';

// Seeds the store through the window's own repositories, in batches the plugin takes comfortably.
export const SEED = `${REGISTER_FAMILIES}
  const [lists, perList] = args;
  const now = new Date().toISOString();
  const ops = [{ kind: 'list.insert', row: { id: 'empty', title: 'Empty', order: lists } }];
  for (let l = 0; l < lists; l++) ops.push({ kind: 'list.insert', row: { id: 'l' + l, title: 'List ' + l, order: l } });
  await app.repos.apply(ops, { now, origin: 'command' });
  for (let l = 0; l < lists; l++) {
    for (let from = 0; from < perList; from += 200) {
      const batch = [];
      for (let i = from; i < Math.min(perList, from + 200); i++) {
        const id = 't' + l + '_' + i;
        batch.push({ kind: 'task.insert', row: { id, listId: 'l' + l, title: 'Task ' + i + ' of list ' + l, order: i } });
        batch.push({ kind: 'task.setLists', taskId: id, listIds: ['l' + l] });
      }
      await app.repos.apply(batch, { now, origin: 'command' });
    }
  }`;

// Frame intervals of the list page's body, idle and scrolling.
export const FRAMES = framesScript('.ws-list__body');

/** `pageJob` bound to one session. */
export function pageJob(s) {
  return (body, args = []) => runPageJob(s, body, args);
}

export { median, pct };
