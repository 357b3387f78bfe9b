// A window's command runner over the real SQL store for tests: the database
// plugin through its harness, the host's failed-writes journal, timers fired by
// hand, and faults injected at the plugin's IPC seam only.
import { createRandomIds } from '../../core/ids';
import { hostSqlExecutor, type Invoke, type SqlExecutor } from '../../store/executor';
import { createHostJournal } from '../../store/host-journal';
import { createRepositories } from '../../store/repos/repositories';
import { sqliteDialect } from '../../store/rows/dialect';
import { migratedStore } from '../../store/testing/fixtures';
import type { Harness } from '../../store/testing/harness-executor';
import type { CommandFamily } from '../definitions';
import { createCommandRuntime } from '../runtime';
import type { JournalPort, Timers } from '../save-journal';
import type { Repos } from '../store-shapes';
import { TASK_EDIT_COMMANDS } from '../task-edit';
import { sequentialIds } from './fixtures';

export const LIST = 'list_home';
export const TASK = 'task_plan';
export const TAG = 'tag_soon';

/** A clock one second further on at every reading. */
export function ticking(): () => Date {
  let tick = 0;
  return () => new Date(Date.UTC(2026, 2, 2, 9, 0, (tick += 1)));
}

/** Timers the test fires by hand; `delays` lists every delay asked for. */
export function manualTimers() {
  const due = new Map<number, () => void>();
  const delays: number[] = [];
  let next = 0;
  const timers: Timers = {
    setTimeout(run, ms) {
      delays.push(ms);
      due.set((next += 1), run);
      return next;
    },
    clearTimeout: (handle) => void due.delete(handle as number),
  };
  function fire(): void {
    const [first] = [...due];
    if (!first) throw new Error('no timer is due');
    due.delete(first[0]);
    first[1]();
  }
  return { timers, delays, fire, due: () => due.size };
}

/** Polls until `done` holds while the harness answers; the test's own time limit ends a hang. */
export async function until(done: () => boolean | Promise<boolean>): Promise<void> {
  while (!(await done())) await new Promise((r) => setTimeout(r, 2));
}

export type Fault = 'none' | 'fail' | 'hangBeforeCommit' | 'hangAfterCommit';

/** The harness's invoke with a switch on atomic batches: fail as a disk error, or stop answering. */
export function faultyInvoke(invoke: Invoke) {
  const state = { fault: 'none' as Fault, failures: 0, batches: 0 };
  const wrapped: Invoke = async (command, args) => {
    if (command !== 'plugin:nivora-db|batch') return invoke(command, args);
    state.batches += 1;
    if (state.fault === 'fail' && state.failures > 0) {
      state.failures -= 1;
      throw { code: 'io_error', message: 'disk I/O error' };
    }
    if (state.fault === 'hangBeforeCommit') return new Promise(() => undefined);
    const answer = await invoke(command, args);
    if (state.fault === 'hangAfterCommit') return new Promise(() => undefined);
    return answer;
  };
  return { invoke: wrapped, state };
}

export function reposOver(executor: SqlExecutor) {
  return createRepositories(executor, sqliteDialect, {
    ids: createRandomIds(() => crypto.randomUUID()), clock: ticking(), origin: 'dev-test',
  });
}

let files = 0;

/** A migrated store with one list, a tag and a task, and a faulty executor over the same file. */
export async function seededStore(harness: Harness) {
  const db = await migratedStore(harness);
  const repos = reposOver(db);
  await repos.apply([
    { kind: 'list.insert', row: { id: LIST, title: 'Home' } },
    { kind: 'tag.insert', row: { id: TAG, name: 'soon', color: null } },
    { kind: 'task.insert', row: { id: TASK, listId: LIST, title: 'Plan', notes: 'first notes' } },
  ], { now: '2026-03-01T10:00:00.000Z', origin: 'command' });
  const name = (await db.select('PRAGMA database_list'))[0]?.file as string;
  const faulty = faultyInvoke(harness.invoke);
  const executor = hostSqlExecutor(name, { invoke: faulty.invoke });
  files += 1;
  return { db, repos, executor, faults: faulty.state, sourceId: `window-${files}` };
}

/** The host's journal as the app hands it to the runtime. */
export function hostJournalPort(harness: Harness): JournalPort {
  const journal = createHostJournal(harness.invoke);
  return { append: journal.append, list: journal.list, remove: async (id) => void (await journal.remove(id)), count: journal.count };
}

/** One window's runner with the title edit and `families` registered. */
export function windowOver(harness: Harness, repos: Repos, sourceId: string, timers: Timers, families: CommandFamily = {}) {
  const runtime = createCommandRuntime({
    repos, journal: hostJournalPort(harness), sourceId, bus: { emit: () => undefined },
    clock: ticking(), ids: sequentialIds(), timers, log: () => undefined,
  });
  runtime.commands.register({ ...TASK_EDIT_COMMANDS, ...families });
  return runtime;
}

/** The values this source still holds in the host journal. */
export const journaled = async (harness: Harness, sourceId: string) =>
  ((await harness.invoke('plugin:nivora-db|journal_read', {})) as { sourceId: string; value: unknown }[])
    .filter((e) => e.sourceId === sourceId).map((e) => e.value);
