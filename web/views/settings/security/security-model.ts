// What the security page lists and labels: the locked lists and projects, and
// the automatic-lock choices in words.
import type { WorkspaceModel } from '../../../commands/read-model/workspace-model';

export type LockedItem = {
  readonly id: string;
  readonly kind: 'project' | 'list';
  readonly name: string;
  /** The first project holding the list; empty for projects and loose lists. */
  readonly project: string;
  readonly colour: string | null;
};

/** Locked projects first, then lists locked themselves; none without a PIN. */
export function lockedItemsOf(model: WorkspaceModel): readonly LockedItem[] {
  if (!model.hasPin) return [];
  const projects = model.projects.filter((p) => p.locked).map((p): LockedItem => ({
    id: p.project.id, kind: 'project', name: p.project.name, project: '', colour: p.project.color ?? null,
  }));
  const { lockedLists } = model.access.locks;
  const lists = model.lists.filter((l) => lockedLists.has(l.list.id)).map((l): LockedItem => {
    const holder = model.projects.find((p) => l.projectIds.includes(p.project.id));
    return { id: l.list.id, kind: 'list', name: l.list.title, project: holder?.project.name ?? '', colour: l.list.color ?? null };
  });
  return [...projects, ...lists];
}

export type Label = { readonly key: string; readonly params?: Readonly<Record<string, number>> };

export function autoLockOptionLabel(value: number | null): Label {
  if (value === null) return { key: 'pin.afterNever' };
  if (value === 0) return { key: 'pin.afterNow' };
  if (value === 60) return { key: 'pin.afterHour', params: { n: 1 } };
  return { key: 'pin.afterMin', params: { n: value } };
}
