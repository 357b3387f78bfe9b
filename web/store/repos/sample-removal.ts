// Plans the removal of the sample: tombstones what is still sample and keeps
// what the user added, moving the user's tasks out of sample lists and from
// under sample parents into the rescue target.
import type { SampleSnapshot } from './store-repo';
import type { ListInsertRow, WriteOp } from '../write/ops';

export type RescueTarget = { readonly kind: 'existing'; readonly listId: string } | { readonly kind: 'create'; readonly row: ListInsertRow } | { readonly kind: 'none' };

export type SampleRemovalPlan = {
  readonly ops: WriteOp[];
  readonly counts: { tasks: number; tags: number; smartLists: number; templates: number; lists: number; projects: number; rescued: number };
  readonly keptListIds: string[];
};

type Snapshot = SampleSnapshot;
type SnapTask = Snapshot['tasks'][number];
type SnapList = Snapshot['lists'][number];

const live = <T extends { readonly deletedAt: string | null }>(rows: readonly T[]) => rows.filter((r) => r.deletedAt === null);
const byOrder = (a: SnapList, b: SnapList) => a.order - b.order || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

function model(snapshot: Snapshot) {
  const tasks = live(snapshot.tasks);
  const byId = new Map(tasks.map((t) => [t.id, t]));
  const lists = live(snapshot.lists);
  const listById = new Map(lists.map((l) => [l.id, l]));
  const sampleLists = new Set(lists.filter((l) => l.isSample).map((l) => l.id));
  const listsOf = (t: SnapTask) => snapshot.memberships.filter((m) => m.taskId === t.id && listById.has(m.listId)).map((m) => m.listId);
  const rootOf = (t: SnapTask): SnapTask => {
    const seen = new Set<string>();
    let at = t;
    while (at.parentId && !seen.has(at.id)) {
      seen.add(at.id);
      const parent = byId.get(at.parentId);
      if (!parent) break;
      at = parent;
    }
    return at;
  };
  return { tasks, byId, lists, listById, sampleLists, listsOf, rootOf };
}

export function planSampleRemoval(snapshot: Snapshot, target: RescueTarget): SampleRemovalPlan {
  const m = model(snapshot);
  const ops: WriteOp[] = [];
  if (target.kind === 'create') ops.push({ kind: 'list.insert', row: target.row });
  const targetId = target.kind === 'create' ? target.row.id : target.kind === 'existing' ? target.listId : null;
  let position = targetId === null ? 0 : Math.max(-1, ...m.tasks.filter((t) => !t.parentId && m.listsOf(t).includes(targetId)).map((t) => t.order)) + 1;
  const kept = new Set<string>();
  let rescued = 0;

  // The user's subtasks under sample parents become root tasks.
  for (const t of m.tasks.filter((t) => !t.isSample && t.parentId && m.byId.get(t.parentId)?.isSample)) {
    ops.push({ kind: 'task.move', updates: [{ id: t.id, parentId: null, order: position++ }] });
    const home = m.listById.has(t.listId) ? [t.listId] : [];
    const rootLists = m.listsOf(m.rootOf(t));
    const into = targetId !== null ? [targetId] : rootLists.length > 0 ? rootLists : home;
    if (targetId === null) for (const l of into) if (m.sampleLists.has(l)) kept.add(l);
    if (into.length > 0) ops.push({ kind: 'task.setLists', taskId: t.id, listIds: into });
    rescued += 1;
  }

  // The user's root tasks in sample lists.
  for (const t of m.tasks.filter((t) => !t.isSample && !t.parentId)) {
    const lists = m.listsOf(t);
    if (!lists.some((l) => m.sampleLists.has(l))) continue;
    const own = lists.filter((l) => !m.sampleLists.has(l));
    if (own.length > 0) {
      if (m.sampleLists.has(t.listId)) {
        const first = own.map((id) => m.listById.get(id) as SnapList).sort(byOrder)[0] as SnapList;
        ops.push({ kind: 'task.setHome', id: t.id, listId: first.id });
      }
      for (const l of lists.filter((l) => m.sampleLists.has(l))) ops.push({ kind: 'membership.remove', taskId: t.id, listId: l });
      continue;
    }
    if (targetId !== null) ops.push({ kind: 'task.setLists', taskId: t.id, listIds: [targetId] });
    else for (const l of lists) kept.add(l);
    rescued += 1;
  }

  // Kept sample lists become the user's own: an ordinary write clears the flag.
  for (const id of kept) ops.push({ kind: 'list.update', id, patch: {} });

  const sampleProjects = new Set(live(snapshot.projects).filter((p) => p.isSample).map((p) => p.id));
  for (const link of snapshot.listProjects) {
    if (!sampleProjects.has(link.projectId) || !m.listById.has(link.listId)) continue;
    if (!m.sampleLists.has(link.listId) || kept.has(link.listId)) ops.push({ kind: 'listProject.remove', listId: link.listId, projectId: link.projectId });
  }

  const sampleTasks = m.tasks.filter((t) => t.isSample);
  for (const t of sampleTasks) if (!(t.parentId && m.byId.get(t.parentId)?.isSample)) ops.push({ kind: 'task.tombstoneSubtree', rootId: t.id });
  const sampleRows = <T extends { readonly isSample: boolean; readonly deletedAt: string | null }>(rows: readonly T[]) => live(rows).filter((r) => r.isSample);
  const tags = sampleRows(snapshot.tags);
  const smartLists = sampleRows(snapshot.smartLists);
  const templates = sampleRows(snapshot.templates);
  for (const r of tags) ops.push({ kind: 'tag.tombstone', id: r.id });
  for (const r of smartLists) ops.push({ kind: 'smartList.tombstone', id: r.id });
  for (const r of templates) ops.push({ kind: 'template.tombstone', id: r.id });
  const doomedLists = [...m.sampleLists].filter((id) => !kept.has(id));
  for (const id of doomedLists) ops.push({ kind: 'list.tombstone', id });
  for (const id of sampleProjects) ops.push({ kind: 'project.tombstone', id });

  return {
    ops,
    counts: { tasks: sampleTasks.length, tags: tags.length, smartLists: smartLists.length, templates: templates.length, lists: doomedLists.length, projects: sampleProjects.size, rescued },
    keptListIds: [...kept],
  };
}
