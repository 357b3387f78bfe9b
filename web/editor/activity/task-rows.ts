// A task's comments, attachments and newest changes as the editor reads them:
// one small store per window and task, loaded once and reloaded on changes.
import { K } from '../../core/k';
import type { ActivityEvent, Attachment, Comment } from '../../core/records/records';
import { createStateStore, type StateStore } from '../../store/state-store';

export type TaskRows = {
  readonly comments: readonly Comment[];
  readonly attachments: readonly Attachment[];
  readonly events: readonly ActivityEvent[];
};

export type TaskRowsState = { readonly rows: TaskRows; readonly loaded: boolean };

type RowRepos = {
  readonly comments: { listByTask(taskId: string): Promise<Comment[]> };
  readonly attachments: { listByTask(taskId: string): Promise<Attachment[]> };
  readonly activity: { listByTask(taskId: string, page: { limit: number }): Promise<ActivityEvent[]> };
};

type RowsApp = { readonly repos: unknown };

type RowsStore = { readonly store: StateStore<TaskRowsState>; reload(): Promise<void> };

const empty: TaskRows = Object.freeze({ comments: [], attachments: [], events: [] });
const stores = new WeakMap<object, Map<string, RowsStore>>();

function rowReposOf(repos: unknown): RowRepos | null {
  const r = repos as Partial<RowRepos> | null;
  const ok = typeof r?.comments?.listByTask === 'function' && typeof r.attachments?.listByTask === 'function'
    && typeof r.activity?.listByTask === 'function';
  return ok ? (r as RowRepos) : null;
}

function createRowsStore(app: RowsApp, taskId: string): RowsStore {
  const repos = rowReposOf(app.repos);
  const store = createStateStore<TaskRowsState>({ rows: empty, loaded: repos === null });
  let queue: Promise<void> = Promise.resolve();
  async function read(): Promise<void> {
    if (!repos) return;
    try {
      const [comments, attachments, events] = await Promise.all([
        repos.comments.listByTask(taskId),
        repos.attachments.listByTask(taskId),
        repos.activity.listByTask(taskId, { limit: K.activityPageSize }),
      ]);
      store.setState({ rows: { comments, attachments, events }, loaded: true });
    } catch (error) {
      console.warn('[D-047] the task rows could not be read; the cards keep the last rows', error);
    }
  }
  function reload(): Promise<void> {
    // Each read waits for the one before, so an older answer never lands last.
    queue = queue.then(read);
    return queue;
  }
  return { store, reload };
}

/** The task's rows store in this window, made and loaded on first use. */
export function taskRowsOf(app: RowsApp, taskId: string): StateStore<TaskRowsState> {
  let perApp = stores.get(app);
  if (!perApp) stores.set(app, (perApp = new Map()));
  let rows = perApp.get(taskId);
  if (!rows) {
    perApp.set(taskId, (rows = createRowsStore(app, taskId)));
    void rows.reload();
  }
  return rows.store;
}

/** Reads the task's rows again; run after each comment or attachment command. */
export function reloadTaskRows(app: RowsApp, taskId: string): Promise<void> {
  taskRowsOf(app, taskId);
  const rows = stores.get(app)?.get(taskId);
  return rows ? rows.reload() : Promise.resolve();
}
