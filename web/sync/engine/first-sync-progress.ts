// During a first sync the user sees tasks arriving, not changes applied: the
// pulled task puts are counted and told against the server's task count.
import type { ScopeProgress, SyncRemote } from './scope-unit';

export type FirstSyncProgress = {
  readonly remote: SyncRemote;
  translate(progress: ScopeProgress): ScopeProgress;
};

export function firstSyncProgress(remote: SyncRemote, total: number | null): FirstSyncProgress {
  const tasks = new Set<string>();
  return {
    remote: {
      ...remote,
      pull: async (since, limit) => {
        const page = await remote.pull(since, limit);
        for (const change of page.changes) if (change.entity === 'task' && change.op === 'put') tasks.add(change.id);
        return page;
      },
    },
    translate(progress) {
      if (progress.phase !== 'apply') return progress;
      const done = total === null ? tasks.size : Math.min(tasks.size, total);
      return { phase: 'apply', done, total: total ?? tasks.size };
    },
  };
}
