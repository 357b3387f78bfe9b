// The payload of the "done" activity event.
import { localDateOf, zoneOffsetMinutes, type InstantInput, type ZoneFn } from '../calendar/zone';
import { isLive, type TreeTask } from '../tasks/live';
import { linksOfTask } from '../tasks/link-index';
import { ancestorIdsOf, subtreeEffort, treeIndexOf } from '../tasks/tree';

/** The parts of a data snapshot the payload reads (a `DataSnapshot` fits). */
export interface CompletionData {
  tasks: readonly (TreeTask & { title: string; listId?: string })[];
  memberships: readonly { taskId: string; listId: string }[];
  lists: readonly { id: string; order: number; deletedAt?: string | null }[];
  projects: readonly { id: string; order: number; deletedAt?: string | null }[];
  listProjects: readonly { listId: string; projectId: string }[];
}

export interface CompletionPayload {
  points: number;
  listIds: string[];
  projectId: string | null;
  dueAt: string | null;
  onTime: boolean;
  taskTitle: string;
}

/** `due` is the task's due date and time before completion. */
export function completionPayload(
  data: CompletionData,
  taskId: string,
  now: InstantInput,
  due: { dueDate?: string | null; dueTime?: string | null } | null,
  zone: ZoneFn = zoneOffsetMinutes,
): CompletionPayload {
  const task = treeIndexOf(data.tasks).byId.get(taskId);
  if (!task) throw new RangeError(`unknown task: ${taskId}`);
  const ancestors = ancestorIdsOf(data.tasks, taskId);
  const rootId = ancestors.length > 0 ? (ancestors[ancestors.length - 1] as string) : taskId;
  const root = treeIndexOf(data.tasks).byId.get(rootId) ?? task;

  const listPos = new Map<string, number>();
  const liveLists = new Map<string, { id: string; order: number }>();
  data.lists.forEach((l, i) => {
    if (isLive(l) && !liveLists.has(l.id)) {
      liveLists.set(l.id, l);
      listPos.set(l.id, i);
    }
  });
  let rootLists = linksOfTask(data.memberships, rootId).map((m) => m.listId);
  if (rootLists.length === 0 && root.listId) rootLists = [root.listId];
  const listIds = [...new Set(rootLists)]
    .filter((id) => liveLists.has(id))
    .sort((a, b) => (liveLists.get(a)?.order ?? 0) - (liveLists.get(b)?.order ?? 0) || (listPos.get(a) ?? 0) - (listPos.get(b) ?? 0));

  const liveProjects = new Map<string, { id: string; order: number }>();
  for (const p of data.projects) if (isLive(p) && !liveProjects.has(p.id)) liveProjects.set(p.id, p);
  let projectId: string | null = null;
  for (const listId of listIds) {
    const candidates = data.listProjects
      .filter((lp) => lp.listId === listId && liveProjects.has(lp.projectId))
      .map((lp) => liveProjects.get(lp.projectId) as { id: string; order: number });
    if (candidates.length > 0) {
      candidates.sort((a, b) => a.order - b.order);
      projectId = (candidates[0] as { id: string }).id;
      break;
    }
  }

  const dueDate = due?.dueDate || null;
  const dueTime = due?.dueTime || null;
  return {
    points: subtreeEffort(data.tasks, taskId),
    listIds,
    projectId,
    dueAt: dueDate === null ? null : dueTime ? `${dueDate}T${dueTime}` : dueDate,
    onTime: dueDate === null || localDateOf(now, zone) <= dueDate.slice(0, 10),
    taskTitle: task.title,
  };
}
