// The list benches' seeding and list-body frames, over the shared page jobs.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { bootOutcome, eventually, startSession } from '../e2e/harness.mjs';
import { framesScript, median, pageJob as runPageJob, pct, splitFramesScript } from './page-jobs.mjs';

/**
 * Seeds `lists` lists of `perList` tasks, and an empty list, into the window's
 * SQLite file in one transaction through the sqlite3 shell: tens of thousands of
 * rows through the page's repositories take minutes on a loaded machine.
 */
export function seedLists(db, lists, perList) {
  const now = new Date().toISOString();
  const origin = '(SELECT origin FROM sync_ctl WHERE id = 1)';
  const counted = (n) => `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ${n})`;
  const sql = `.timeout 30000
BEGIN IMMEDIATE;
INSERT INTO lists (id, title, "order", created_at, updated_at, row_origin)
  ${counted(lists)} SELECT 'l' || i, 'List ' || i, i, '${now}', '${now}', ${origin} FROM n;
INSERT INTO lists (id, title, "order", created_at, updated_at, row_origin) VALUES ('empty', 'Empty', ${lists}, '${now}', '${now}', ${origin});
INSERT INTO tasks (id, list_id, title, status, "order", created_at, updated_at, row_origin)
  ${counted(lists * perList)} SELECT 't' || (i / ${perList}) || '_' || (i % ${perList}), 'l' || (i / ${perList}),
    'Task ' || (i % ${perList}) || ' of list ' || (i / ${perList}), 'open', i % ${perList}, '${now}', '${now}', ${origin} FROM n;
INSERT INTO task_lists (task_id, list_id, "order") SELECT id, list_id, "order" FROM tasks WHERE id GLOB 't*_*';
COMMIT;
`;
  execFileSync('sqlite3', ['-bail', db], { input: sql, encoding: 'utf8' });
}

/**
 * Tasks spread over `lists` lists, due from a week ago to two months on (every
 * seventh without a due date), with every importance and urgency, in one
 * transaction as `seedLists` does.
 */
export function seedDatedTasks(db, lists, tasks) {
  const now = new Date().toISOString();
  const origin = '(SELECT origin FROM sync_ctl WHERE id = 1)';
  const level = (expr) => `CASE ${expr} WHEN 0 THEN 'none' WHEN 1 THEN 'low' WHEN 2 THEN 'medium' ELSE 'high' END`;
  const sql = `.timeout 30000
BEGIN IMMEDIATE;
INSERT INTO lists (id, title, "order", created_at, updated_at, row_origin)
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ${lists})
  SELECT 'l' || i, 'List ' || i, i, '${now}', '${now}', ${origin} FROM n;
INSERT INTO tasks (id, list_id, title, status, "order", due_date, importance, urgency, created_at, updated_at, row_origin)
  WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ${tasks})
  SELECT 't' || i, 'l' || (i % ${lists}), 'Task ' || i, 'open', i,
    CASE WHEN i % 7 = 0 THEN NULL ELSE date('now', 'localtime', ((i % 70) - 7) || ' days') END,
    ${level('i % 4')}, ${level('(i / 4) % 4')}, '${now}', '${now}', ${origin} FROM n;
INSERT INTO task_lists (task_id, list_id, "order") SELECT id, list_id, "order" FROM tasks WHERE id GLOB 't[0-9]*';
COMMIT;
`;
  execFileSync('sqlite3', ['-bail', db], { input: sql, encoding: 'utf8' });
}

/**
 * A session on a store that `seed(db)` filled: a first start makes the store
 * (and runs `first(session)`, e.g. the empty-store timings), the rows go in while
 * no host runs, and a second start reads them at boot (a reload of a running
 * window can end the host while the old page's reads are answered).
 */
export async function sessionOverSeed(sandbox, seed, first = async () => undefined) {
  const before = await startSession(sandbox);
  try {
    if ((await bootOutcome(before)).crashed) throw new Error('the window crashed at start');
    await first(before);
  } finally {
    await before.stop();
  }
  seed(join(sandbox.data, 'nivora.db'));
  const s = await startSession(sandbox);
  // Reading tens of thousands of rows at boot takes well over the usual wait on a loaded machine.
  await eventually(async () => {
    if (!s.hostRunning()) throw new Error('the host ended at the seeded start');
    return s.exec(`return globalThis.__NIVORA_AUTOMATION__ !== undefined && document.querySelector('#root nav.sidenav, #root .crash') !== null`).catch(() => false);
  }, 'the seeded boot', 300_000);
  if ((await bootOutcome(s)).crashed) throw new Error('the window crashed at the seeded start');
  return s;
}

/** A session on a store seeded with `seedLists`. */
export function seededSession(sandbox, lists, perList) {
  return sessionOverSeed(sandbox, (db) => seedLists(db, lists, perList));
}

// Frame intervals of the list page's body, idle and scrolling.
export const FRAMES = framesScript('.ws-list__body');
// The same scroll, each interval marked with whether rows were rendered in it.
export const SPLIT_FRAMES = splitFramesScript('.ws-list__body');

/** `pageJob` bound to one session. */
export function pageJob(s) {
  return (body, args = []) => runPageJob(s, body, args);
}

export { median, pct };
