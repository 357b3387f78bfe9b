// The device's side of sharing, read from the open store: the cache of
// shares the publisher keeps, and the lists and projects that are shared.
import { listColours, type ListColour } from '../commands/families/colours';
import type { Share } from './share-records';
import type { CachedShare, SharingCache } from './sharing-client';
import type { LocalRoot, LocalRoots } from './sharing-page-transport';

type Coloured = { readonly color: string | null };
export type SharingRepos = {
  readonly lists: { get(id: string): Promise<(Coloured & { readonly title: string }) | null> };
  readonly projects: { get(id: string): Promise<(Coloured & { readonly name: string }) | null> };
  readonly shares: { list(): Promise<readonly (CachedShare & { readonly status: string; readonly updatedAt: string })[]> };
};

const slotOf = (color: string | null): ListColour => listColours.find((c) => c === color) ?? 'gray';

async function rootOf(repos: SharingRepos, entityId: string): Promise<{ entity: 'list' | 'project'; title: string } | null> {
  const [list, project] = await Promise.all([repos.lists.get(entityId), repos.projects.get(entityId)]);
  if (list && !project) return { entity: 'list', title: list.title };
  if (project && !list) return { entity: 'project', title: project.name };
  return null; // none, or an id both kinds hold: no way to tell which is meant
}

/** The cache over the store; `remember` is the publisher's writer of the `shares` rows. */
export function localSharingCache(repos: SharingRepos, remember: (share: Share) => Promise<void>): SharingCache {
  return {
    async activeShareOf(entityId) {
      const active = (await repos.shares.list()).filter((s) => s.entityId === entityId && s.status === 'active');
      // Instants of one form compare as text; the newest wins.
      const newest = active.reduce<(typeof active)[number] | null>((best, s) => (best === null || s.updatedAt > best.updatedAt ? s : best), null);
      return newest;
    },
    rootOf: (entityId) => rootOf(repos, entityId),
    remember,
  };
}

/** The title and colour of a live local list or project. */
export function localRoots(repos: SharingRepos): LocalRoots {
  return async (entity, entityId): Promise<LocalRoot | null> => {
    if (entity === 'list') {
      const list = await repos.lists.get(entityId);
      return list ? { title: list.title, slot: slotOf(list.color) } : null;
    }
    const project = await repos.projects.get(entityId);
    return project ? { title: project.name, slot: slotOf(project.color) } : null;
  };
}
