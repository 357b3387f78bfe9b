// What each workspace dialog shows, computed from the read model, the
// overlay that opened it and, for deletes, the facts read for it.
import { nextListColour } from '../../commands/families/colours';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { ListDeleteAnswer, ProjectDeleteAnswer } from '../../app/data/delete-readers';
import { isLive } from '../../core/tasks/live';
import { colourSlot, type ColourSlot } from '../models/colour-slot';
import { pickableLists } from '../models/view-index';
import type { WorkspaceDialogOverlay } from './dialog-overlay';

const SEARCH_ABOVE = 8;

export type DialogModelInput = {
  readonly model: WorkspaceModel;
  readonly overlay: WorkspaceDialogOverlay;
  readonly scope: string | null;
  readonly noProjects?: boolean;
  /** Selected task ids while the list is in select mode. */
  readonly selected?: readonly string[];
  readonly deletion?: { readonly list: ListDeleteAnswer | null; readonly project: ProjectDeleteAnswer | null } | null;
};

type Row = { readonly id: string; readonly name: string; readonly slot: ColourSlot };

export type AssignModel = {
  readonly kind: 'assign'; readonly subjectId: string; readonly subjectName: string;
  readonly rows: readonly (Row & { readonly locked: boolean; readonly checked: boolean })[];
  readonly search: boolean; readonly none: boolean; readonly busy: boolean; readonly error: unknown;
};
export type ChooseListsModel = {
  readonly kind: 'chooseLists'; readonly subjectId: string; readonly subjectName: string;
  readonly rows: readonly (Row & { readonly checked: boolean })[]; readonly search: boolean; readonly busy: boolean; readonly error: unknown;
};
export type MoveOption = Row & { readonly projectNames: readonly string[]; readonly current: boolean };
export type MoveModel = {
  readonly kind: 'move'; readonly taskId: string; readonly taskIds: readonly string[]; readonly taskTitle: string;
  readonly options: readonly MoveOption[]; readonly targetId: string | null; readonly busy: boolean; readonly error: unknown;
};
export type DeleteListModel = { readonly kind: 'deleteList' } & ListDeleteAnswer;
export type DeleteProjectModel = Omit<ProjectDeleteAnswer, 'choice'> & { readonly kind: 'deleteProject'; readonly choice: 'keep' | 'all' };
export type SetPinModel = {
  readonly kind: 'setPinFirst'; readonly subjectId: string; readonly subjectName: string;
  readonly error: 'rule' | 'mismatch' | null; readonly busy: boolean;
};
export type NewListModel = {
  readonly kind: 'newList'; readonly slot: ColourSlot; readonly scopeProjectId: string | null; readonly scopeProjectName: string | null;
  readonly name: string; readonly error: unknown;
};

export type WorkspaceDialogModel =
  | AssignModel | ChooseListsModel | MoveModel | DeleteListModel | DeleteProjectModel | SetPinModel | NewListModel;

const liveProjects = (model: WorkspaceModel) => model.projects.filter((p) => isLive(p.project));
const liveLists = (model: WorkspaceModel) => model.lists.filter((l) => isLive(l.list));

function assignModel(input: DialogModelInput, listId: string): AssignModel | ChooseListsModel | null {
  const { model, overlay } = input;
  const entry = liveLists(model).find((l) => l.list.id === listId);
  if (!entry) return chooseListsModel(input, listId);
  const rows = liveProjects(model).map((p) => ({
    id: p.project.id, name: p.project.name, slot: colourSlot(p.project.color), locked: p.locked, checked: entry.projectIds.includes(p.project.id),
  }));
  return {
    kind: 'assign', subjectId: listId, subjectName: entry.list.title, rows, search: rows.length > SEARCH_ABOVE,
    none: rows.length === 0 || input.noProjects === true || overlay.noProjects === true, busy: overlay.busy === true, error: overlay.error ?? null,
  };
}

function chooseListsModel(input: DialogModelInput, projectId: string): ChooseListsModel | null {
  const { model, overlay } = input;
  const project = liveProjects(model).find((p) => p.project.id === projectId);
  if (!project) return null;
  const rows = liveLists(model).filter((l) => l.lock === 'none' && !l.hidden).map((l) => ({
    id: l.list.id, name: l.list.title, slot: colourSlot(l.list.color), checked: l.projectIds.includes(projectId),
  }));
  return { kind: 'chooseLists', subjectId: projectId, subjectName: project.project.name, rows, search: rows.length > SEARCH_ABOVE, busy: overlay.busy === true, error: overlay.error ?? null };
}

function moveModel(input: DialogModelInput, taskId: string): MoveModel | null {
  const { model, overlay } = input;
  const known = new Set(model.tasks.map((r) => r.task.id));
  const task = model.tasks.find((r) => r.task.id === taskId)?.task;
  if (!task) return null;
  const selected = (input.selected ?? []).filter((id) => known.has(id));
  const taskIds = selected.length > 1 ? selected : [taskId];
  const held = new Set(taskIds.flatMap((id) => model.rootListIds.get(id) ?? []));
  const locked = new Set(model.lists.filter((l) => l.lock !== 'none').map((l) => l.list.id));
  const projectName = new Map(model.projects.map((p) => [p.project.id, p.project.name]));
  const projectsOf = new Map(model.lists.map((l) => [l.list.id, l.projectIds]));
  const options = pickableLists(model).filter((l) => !locked.has(l.id) && l.access !== 'viewer').map((l) => ({
    id: l.id, name: l.name, slot: l.slot, current: held.has(l.id),
    projectNames: (projectsOf.get(l.id) ?? []).map((p) => projectName.get(p)).filter((n): n is string => n !== undefined),
  }));
  const targetId = options.find((o) => o.id === overlay.target)?.id ?? options.find((o) => !o.current)?.id ?? options[0]?.id ?? null;
  return { kind: 'move', taskId, taskIds, taskTitle: task.title, options, targetId, busy: overlay.busy === true, error: overlay.error ?? null };
}

function setPinModel(input: DialogModelInput, id: string): SetPinModel | null {
  const { model, overlay } = input;
  const name = model.lists.find((l) => l.list.id === id)?.list.title ?? model.projects.find((p) => p.project.id === id)?.project.name;
  if (name === undefined) return null;
  const error = overlay.error === 'rule' || overlay.error === 'mismatch' ? overlay.error : null;
  return { kind: 'setPinFirst', subjectId: id, subjectName: name, error, busy: overlay.busy === true };
}

function newListModel(input: DialogModelInput): NewListModel {
  const { model, overlay, scope } = input;
  const used = [...liveLists(model).map((l) => l.list.color), ...liveProjects(model).map((p) => p.project.color)];
  const project = scope === null ? undefined : liveProjects(model).find((p) => p.project.id === scope && !p.hidden);
  return {
    kind: 'newList', slot: nextListColour(used), scopeProjectId: project?.project.id ?? null, scopeProjectName: project?.project.name ?? null,
    name: overlay.name ?? '', error: overlay.error ?? null,
  };
}

export function workspaceDialogModel(input: DialogModelInput): WorkspaceDialogModel | null {
  const { overlay } = input;
  switch (overlay.type) {
    case 'assign': return assignModel(input, overlay.arg);
    case 'chooseLists': return chooseListsModel(input, overlay.arg);
    case 'move': return moveModel(input, overlay.arg);
    case 'deleteList': {
      const list = input.deletion?.list;
      return list ? { kind: 'deleteList', ...list } : null;
    }
    case 'deleteProject': {
      const project = input.deletion?.project;
      return project ? { kind: 'deleteProject', ...project, choice: overlay.error === 'all' ? 'all' : 'keep' } : null;
    }
    case 'setPinFirst': return setPinModel(input, overlay.arg);
    case 'newList': return newListModel(input);
  }
}
