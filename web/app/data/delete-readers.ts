// What the list and project delete dialogs read through the app object: the
// facts of the delete with a confirmation bound to exactly that data, and
// the running timer that travels with the delete command.
import type { DataSnapshot } from '../../commands/snapshot';
import { confirmationMetadata, issueConfirmation, type ConfirmationKind } from '../../commands/families/confirmation';
import { planListDelete, planProjectDelete } from '../../commands/families/delete';
import { subtreeOf } from '../../commands/families/placement';
import { CommandRefusedError } from '../../commands/definitions';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { TimerState } from '../../core/records/records';
import { isLive } from '../../core/tasks/live';
import { ensureDeviceId } from '../boot/boot-steps';
import type { Platform } from '../bridge/platform';

export type TaskCounts = Readonly<Record<string, number>>;

/** The part of a window's app object the delete readers use. */
export type DeleteReaderApp = {
  readonly data: { snapshot(): DataSnapshot };
  readonly readModel: { get(): WorkspaceModel };
  readonly ui: { get(): { readonly overlay: Readonly<Record<string, unknown>> | null } };
  readonly repos: unknown;
  readonly platform: Pick<Platform, 'storage' | 'ids'>;
};

export type ListDeleteAnswer = {
  readonly confirmation: object | null;
  readonly unavailable: boolean;
  readonly busy: boolean;
  readonly error: unknown;
  readonly facts: {
    readonly listId: string; readonly name: string; readonly deletedCount: number; readonly keptCount: number;
    readonly hasSubOrFiles: boolean; readonly keptProjects: boolean;
  };
};

export type ProjectDeleteAnswer = {
  readonly confirmation: object | null;
  readonly unavailable: boolean;
  readonly busy: boolean;
  readonly error: unknown;
  readonly choice: 'keep';
  readonly facts: {
    readonly projectId: string; readonly name: string; readonly offerChoice: boolean; readonly exclusiveCount: number;
    readonly exclusiveTaskCount: number; readonly sharedListNames: readonly string[]; readonly exclusiveListIds: readonly string[];
  };
};

type Concerned = { readonly projectId: string | null; readonly listIds: readonly string[]; readonly taskIds: readonly string[] };

/** True when the user sees everything the delete would touch: nothing of it is behind a lock. */
function allVisible(model: WorkspaceModel, snapshot: DataSnapshot, concerned: Concerned): boolean {
  const shownLists = new Set(model.lists.filter((l) => !l.hidden && !l.unlisted).map((l) => l.list.id));
  const shownTasks = new Set(model.tasks.map((r) => r.task.id));
  const tasks = new Set(concerned.taskIds);
  if (concerned.projectId !== null && model.projects.find((p) => p.project.id === concerned.projectId)?.hidden !== false) return false;
  return concerned.listIds.every((id) => shownLists.has(id))
    && concerned.taskIds.every((id) => shownTasks.has(id))
    && snapshot.memberships.every((m) => !tasks.has(m.taskId) || shownLists.has(m.listId));
}

const sortedCounts = (counts: TaskCounts) => Object.entries(counts).filter(([, n]) => n > 0).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));

/** The comment and attachment counts as one comparable text. */
export function countsText(comments: TaskCounts, attachments: TaskCounts): string {
  return JSON.stringify({ comments: sortedCounts(comments), attachments: sortedCounts(attachments) });
}

function overlayState(app: DeleteReaderApp, unavailable: boolean) {
  const overlay = app.ui.get().overlay;
  return { busy: overlay?.busy === true, error: unavailable ? true : (overlay?.error ?? null) };
}

function tokenFor(app: DeleteReaderApp, kind: ConfirmationKind, id: string, concerned: Concerned, metadata: string | null): object | null {
  const snapshot = app.data.snapshot();
  if (!allVisible(app.readModel.get(), snapshot, concerned)) return null;
  return issueConfirmation(snapshot, kind, id, () => allVisible(app.readModel.get(), snapshot, concerned), metadata);
}

const withSubtrees = (snapshot: DataSnapshot, rootIds: readonly string[]) => rootIds.flatMap((id) => subtreeOf(snapshot.tasks, id).map((t) => t.id));

function listAnswer(app: DeleteReaderApp, listId: string, comments: TaskCounts, attachments: TaskCounts): ListDeleteAnswer {
  const snapshot = app.data.snapshot();
  const plan = planListDelete(snapshot, listId);
  const concerned = { projectId: null, listIds: [listId], taskIds: withSubtrees(snapshot, [...plan.deletedRootIds, ...plan.keptRootIds]) };
  const confirmation = tokenFor(app, 'deleteList', listId, concerned, countsText(comments, attachments));
  const unavailable = confirmation === null;
  const liveProjects = new Set(snapshot.projects.filter(isLive).map((p) => p.id));
  const hasSubOrFiles = plan.deletedRootIds.some((id) => subtreeOf(snapshot.tasks, id).length > 1 || (comments[id] ?? 0) > 0 || (attachments[id] ?? 0) > 0);
  return {
    confirmation, unavailable, ...overlayState(app, unavailable),
    facts: {
      listId, name: snapshot.lists.find((l) => l.id === listId)?.title ?? '',
      deletedCount: unavailable ? 0 : plan.deletedRootIds.length, keptCount: unavailable ? 0 : plan.keptRootIds.length,
      hasSubOrFiles: !unavailable && hasSubOrFiles,
      keptProjects: snapshot.listProjects.some((lp) => lp.listId === listId && liveProjects.has(lp.projectId)),
    },
  };
}

function projectAnswer(app: DeleteReaderApp, projectId: string): ProjectDeleteAnswer {
  const snapshot = app.data.snapshot();
  const plan = planProjectDelete(snapshot, projectId);
  const listIds = [...plan.exclusiveListIds, ...plan.sharedListIds];
  const concerned = { projectId, listIds, taskIds: withSubtrees(snapshot, [...plan.deletedRootIds, ...plan.keptRootIds]) };
  const confirmation = tokenFor(app, 'deleteProject', projectId, concerned, null);
  const unavailable = confirmation === null;
  const titleOf = (id: string) => snapshot.lists.find((l) => l.id === id)?.title ?? '';
  return {
    confirmation, unavailable, ...overlayState(app, unavailable), choice: 'keep',
    facts: {
      projectId, name: snapshot.projects.find((p) => p.id === projectId)?.name ?? '', offerChoice: plan.offerChoice,
      exclusiveCount: unavailable ? 0 : plan.exclusiveListIds.length,
      exclusiveTaskCount: unavailable ? 0 : plan.deletedRootIds.length,
      sharedListNames: unavailable ? [] : plan.sharedListIds.map(titleOf),
      exclusiveListIds: unavailable ? [] : plan.exclusiveListIds,
    },
  };
}

/** The delete dialog's facts and confirmation; both null when the record is not live. */
export function readD031DeleteConfirmation(
  app: DeleteReaderApp, kind: ConfirmationKind, id: string, comments: TaskCounts, attachments: TaskCounts,
): { list: ListDeleteAnswer | null; project: ProjectDeleteAnswer | null } {
  const snapshot = app.data.snapshot();
  const records = kind === 'deleteList' ? snapshot.lists : snapshot.projects;
  if (!records.some((r) => r.id === id && isLive(r))) return { list: null, project: null };
  return kind === 'deleteList'
    ? { list: listAnswer(app, id, comments, attachments), project: null }
    : { list: null, project: projectAnswer(app, id) };
}

type DeleteRepos = {
  readonly comments: { countsByTask(): Promise<Record<string, number>> };
  readonly attachments: { countsByTask(): Promise<Record<string, number>> };
  readonly timer: { get(): Promise<TimerState | null> };
};

function deleteReposOf(repos: unknown): DeleteRepos | null {
  const r = repos as Partial<DeleteRepos> | null;
  const ok = typeof r?.comments?.countsByTask === 'function' && typeof r.attachments?.countsByTask === 'function' && typeof r.timer?.get === 'function';
  return ok ? (r as DeleteRepos) : null;
}

/**
 * The running timer with the device id, to travel with the delete. A list
 * token also re-reads the comment and attachment counts: a change since the
 * dialog opened refuses the delete.
 */
export async function readD031DeleteTimer(app: DeleteReaderApp, token: unknown): Promise<{ state: TimerState; deviceId: string } | null> {
  const repos = deleteReposOf(app.repos);
  if (repos === null) throw new Error('No open workspace');
  const metadata = confirmationMetadata(token);
  if (metadata !== null) {
    const [comments, attachments] = await Promise.all([repos.comments.countsByTask(), repos.attachments.countsByTask()]);
    if (countsText(comments, attachments) !== metadata) throw new CommandRefusedError('list.notFound');
  }
  const state = await repos.timer.get();
  return state === null ? null : { state, deviceId: ensureDeviceId(app.platform) };
}
