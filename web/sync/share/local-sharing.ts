// The sharing client's view of the open store: lists, projects and the cache
// of shares, read straight from the executor.
import type { Share } from '../../sharing/share-records';
import { localRoots, localSharingCache, type SharingRepos } from '../../sharing/sharing-local';
import type { SqlExecutor } from '../../store/executor';
import { syncQueueOf } from '../store/sync-queue';
import { cacheShareStatement } from './share-cache';

const colour = (value: unknown): string | null => (typeof value === 'string' ? value : null);

function sharingRepos(db: SqlExecutor): SharingRepos {
  const live = async (sql: string, id: string) => (await db.select(sql, [id]))[0] ?? null;
  return {
    lists: {
      async get(id) {
        const row = await live('SELECT title, color FROM lists WHERE id = $1 AND deleted_at IS NULL', id);
        return row ? { title: String(row.title), color: colour(row.color) } : null;
      },
    },
    projects: {
      async get(id) {
        const row = await live('SELECT name, color FROM projects WHERE id = $1 AND deleted_at IS NULL', id);
        return row ? { name: String(row.name), color: colour(row.color) } : null;
      },
    },
    shares: {
      async list() {
        const rows = await db.select('SELECT id, entity, entity_id, title, role, status, updated_at FROM shares');
        return rows.map((r) => ({
          id: String(r.id), entity: r.entity === 'project' ? 'project' : 'list', entityId: String(r.entity_id), title: String(r.title),
          role: String(r.role), status: String(r.status), updatedAt: String(r.updated_at),
        }));
      },
    },
  };
}

export function localSharing(db: SqlExecutor, now: () => string) {
  const repos = sharingRepos(db);
  const remember = (share: Share) => syncQueueOf(db).run(async () => void (await db.batch([cacheShareStatement(share, now())], 'atomic')));
  return { cache: localSharingCache(repos, remember), roots: localRoots(repos) };
}
