// Pieces the real-WebKit benches share: the store seeding, the frame
// intervals of a page, page jobs and the percentiles.
import { eventually, REGISTER_FAMILIES } from '../e2e/harness.mjs';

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

// Frame intervals of the page: while idle, and while the list body scrolls one step a frame to its end.
export const FRAMES = `const mode = args[0];
  const body = document.querySelector('.ws-list__body');
  const times = [];
  await new Promise((done) => {
    const step = (t) => {
      times.push(t);
      if (mode === 'scroll') {
        const before = body.scrollTop;
        body.scrollTop = before + 120;
        if (body.scrollTop === before && times.length > 2) return done();
      } else if (times.length > 120) return done();
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  return times.slice(1).map((t, i) => t - times[i]);`;

/**
 * Runs an async page body as a job and polls for its answer: WebKitWebDriver
 * ends a waiting async script with an empty error whenever the page reports
 * any error event meanwhile, which a long scroll can raise.
 */
export function pageJob(s) {
  return async function job(body, args = []) {
    await s.exec(`globalThis.__benchJob = null;
      const automation = globalThis.__NIVORA_AUTOMATION__;
      (async (args) => { ${body} })(arguments[0]).then((v) => { globalThis.__benchJob = { v }; }, (e) => { globalThis.__benchJob = { e: String(e?.stack ?? e) }; });`, [args]);
    // A page busy with the job may miss a poll; the next one asks again.
    const answer = await eventually(() => s.exec('return globalThis.__benchJob').catch(() => null), 'the page job', 600_000);
    if (answer.e) throw new Error(`in the page: ${answer.e}`);
    return answer.v;
  };
}

export const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];
export const median = (xs) => pct(xs, 0.5);

