// The review state of a plan answer: what is ticked, what goes into existing
// lists and projects, the tree the review shows, and what a save writes.
// Every operation is pure and returns a new draft.
import { isLocalDate } from '../../core/calendar/local-date';
import { FSI, PDI } from '../../i18n/render';
import type { Level } from '../../core/levels';
import type { AiPlanNames } from '../../ai/ai-context';
import type { SavePlanInput } from '../../ai/ai-save-plan';
import type { AiPlan, AiPlanTask } from '../../ai/ai-types';

export type PlanAnswer = AiPlan;
export type PlanAnswerTask = AiPlanTask;
export type PlanNames = AiPlanNames;

export type PlanMode = 'new' | 'existing';
export type DraftProject = { readonly ref: string; readonly name: string; readonly picked: boolean; readonly mode: PlanMode; readonly existingId: string | null };
export type DraftList = DraftProject & { readonly projectRef: string | null };
export type DraftTask = PlanAnswerTask & { readonly picked: boolean };
export type PlanDraft = { readonly projects: readonly DraftProject[]; readonly lists: readonly DraftList[]; readonly tasks: readonly DraftTask[] };

export type PlanTreeRow = {
  readonly key: string;
  readonly kind: 'project' | 'list' | 'task';
  readonly ref: string;
  readonly level: number;
  readonly parentKey: string | null;
  readonly hasChildren: boolean;
};

const titleMax = 200;

function matchedMode(isNew: boolean, name: string, mine: PlanNames['lists']) {
  const hit = isNew ? undefined : mine.find((m) => m.name === name);
  return hit ? { mode: 'existing' as const, existingId: hit.id } : { mode: 'new' as const, existingId: null };
}

export function planReviewDraftOf(answer: PlanAnswer, names: PlanNames): PlanDraft {
  const projects = answer.projects.map((p) => ({ ref: p.ref, name: p.name, picked: true, ...matchedMode(p.isNew, p.name, names.projects) }));
  const lists = answer.lists.map((l) => {
    const match = matchedMode(l.isNew, l.name, names.lists);
    return { ref: l.ref, name: l.name, picked: true, ...match, projectRef: match.mode === 'existing' ? null : l.projectRef };
  });
  return { projects, lists, tasks: answer.tasks.map((t) => ({ ...t, picked: true })) };
}

/** The draft project a list sits under: only a new list has one. */
export function newProjectOfList(draft: PlanDraft, list: DraftList): DraftProject | null {
  if (list.mode !== 'new' || list.projectRef === null) return null;
  return draft.projects.find((p) => p.ref === list.projectRef) ?? null;
}

const childrenOf = (draft: PlanDraft, ref: string) => draft.tasks.filter((t) => t.parentRef === ref);
const rootsOf = (draft: PlanDraft, listRef: string) => draft.tasks.filter((t) => t.parentRef === null && t.listRef === listRef);

function taskRows(draft: PlanDraft, task: DraftTask, level: number, parentKey: string, seen: Set<string>, out: PlanTreeRow[]) {
  if (seen.has(task.ref)) return;
  seen.add(task.ref);
  const children = childrenOf(draft, task.ref);
  out.push({ key: `t:${task.ref}`, kind: 'task', ref: task.ref, level, parentKey, hasChildren: children.length > 0 });
  for (const child of children) taskRows(draft, child, level + 1, `t:${task.ref}`, seen, out);
}

function listRows(draft: PlanDraft, list: DraftList, level: number, parentKey: string | null, seen: Set<string>, out: PlanTreeRow[]) {
  const roots = rootsOf(draft, list.ref);
  out.push({ key: `l:${list.ref}`, kind: 'list', ref: list.ref, level, parentKey, hasChildren: roots.length > 0 });
  for (const task of roots) taskRows(draft, task, level + 1, `l:${list.ref}`, seen, out);
}

export function planTreeRows(draft: PlanDraft): PlanTreeRow[] {
  const out: PlanTreeRow[] = [];
  const seen = new Set<string>();
  const placed = new Set<string>();
  for (const project of draft.projects) {
    const lists = draft.lists.filter((l) => newProjectOfList(draft, l) === project);
    if (lists.length === 0) continue;
    out.push({ key: `p:${project.ref}`, kind: 'project', ref: project.ref, level: 1, parentKey: null, hasChildren: true });
    for (const list of lists) {
      placed.add(list.ref);
      listRows(draft, list, 2, `p:${project.ref}`, seen, out);
    }
  }
  for (const list of draft.lists) if (!placed.has(list.ref)) listRows(draft, list, 1, null, seen, out);
  return out;
}

const keysBelowTask = (draft: PlanDraft, ref: string, seen = new Set<string>()): string[] => {
  if (seen.has(ref)) return [];
  seen.add(ref);
  return [`t:${ref}`, ...childrenOf(draft, ref).flatMap((c) => keysBelowTask(draft, c.ref, seen))];
};
const keysBelowList = (draft: PlanDraft, ref: string) => [`l:${ref}`, ...rootsOf(draft, ref).flatMap((t) => keysBelowTask(draft, t.ref))];

function keysBelow(draft: PlanDraft, key: string): string[] {
  const ref = key.slice(2);
  if (key.startsWith('t:')) return keysBelowTask(draft, ref);
  if (key.startsWith('l:')) return keysBelowList(draft, ref);
  const lists = draft.lists.filter((l) => newProjectOfList(draft, l)?.ref === ref);
  return [key, ...lists.flatMap((l) => keysBelowList(draft, l.ref))];
}

function keysAbove(draft: PlanDraft, key: string): string[] {
  const out: string[] = [];
  let listRef = key.startsWith('l:') ? key.slice(2) : null;
  if (key.startsWith('t:')) {
    let task = draft.tasks.find((t) => t.ref === key.slice(2));
    const seen = new Set<string>();
    while (task && task.parentRef !== null && !seen.has(task.ref)) {
      seen.add(task.ref);
      const parentRef: string = task.parentRef;
      out.push(`t:${parentRef}`);
      task = draft.tasks.find((t) => t.ref === parentRef);
    }
    listRef = task?.listRef ?? null;
  }
  const list = draft.lists.find((l) => l.ref === listRef);
  if (!list) return out;
  if (key.startsWith('t:')) out.push(`l:${list.ref}`);
  const project = newProjectOfList(draft, list);
  if (project) out.push(`p:${project.ref}`);
  return out;
}

export function setPlanPick(draft: PlanDraft, key: string, picked: boolean): PlanDraft {
  const set = new Set([...keysBelow(draft, key), ...(picked ? keysAbove(draft, key) : [])]);
  const pick = <T extends { ref: string; picked: boolean }>(prefix: string, row: T): T => (set.has(prefix + row.ref) ? { ...row, picked } : row);
  return {
    projects: draft.projects.map((p) => pick('p:', p)),
    lists: draft.lists.map((l) => pick('l:', l)),
    tasks: draft.tasks.map((t) => pick('t:', t)),
  };
}

export function isPlanPicked(draft: PlanDraft, key: string): boolean {
  const ref = key.slice(2);
  const rows: readonly { ref: string; picked: boolean }[] = key.startsWith('p:') ? draft.projects : key.startsWith('l:') ? draft.lists : draft.tasks;
  return rows.find((r) => r.ref === ref)?.picked ?? false;
}

export type PlanTaskEdit = { readonly title?: string; readonly importance?: Level; readonly urgency?: Level; readonly due?: string | null };

export function editPlanTask(draft: PlanDraft, ref: string, edit: PlanTaskEdit): PlanDraft {
  const tasks = draft.tasks.map((t) => {
    if (t.ref !== ref) return t;
    const title = edit.title?.trim().slice(0, titleMax);
    const dueOk = edit.due === null || (edit.due !== undefined && isLocalDate(edit.due));
    return {
      ...t,
      ...(title ? { title } : {}),
      ...(edit.importance ? { importance: edit.importance } : {}),
      ...(edit.urgency ? { urgency: edit.urgency } : {}),
      ...(dueOk ? { due: edit.due ?? null } : {}),
    };
  });
  return { ...draft, tasks };
}

function withMode<T extends DraftProject>(rows: readonly T[], ref: string, mode: PlanMode, existingId: string | null): T[] {
  const existing = mode === 'existing' && existingId !== null;
  return rows.map((r) => (r.ref === ref ? { ...r, mode: existing ? 'existing' : 'new', existingId: existing ? existingId : null } : r));
}

export function setPlanListMode(draft: PlanDraft, ref: string, mode: PlanMode, existingId: string | null): PlanDraft {
  return { ...draft, lists: withMode(draft.lists, ref, mode, existingId) };
}

export function setPlanProjectMode(draft: PlanDraft, ref: string, mode: PlanMode, existingId: string | null): PlanDraft {
  return { ...draft, projects: withMode(draft.projects, ref, mode, existingId) };
}

export function plannedTasks(draft: PlanDraft): DraftTask[] {
  const picked = new Set(draft.lists.filter((l) => l.picked).map((l) => l.ref));
  const counted = new Set<string>();
  const out: DraftTask[] = [];
  for (const task of draft.tasks) {
    if (!task.picked || !picked.has(task.listRef)) continue;
    if (task.parentRef !== null && !counted.has(task.parentRef)) continue;
    counted.add(task.ref);
    out.push(task);
  }
  return out;
}

export function plannedContainers(draft: PlanDraft): { lists: DraftList[]; projects: DraftProject[] } {
  const used = new Set(plannedTasks(draft).map((t) => t.listRef));
  const lists = draft.lists.filter((l) => l.picked && used.has(l.ref));
  const projects: DraftProject[] = [];
  for (const list of lists) {
    const project = newProjectOfList(draft, list);
    if (project?.picked && !projects.includes(project)) projects.push(project);
  }
  return { lists, projects };
}

export function planCounts(draft: PlanDraft): { tasks: number; newLists: number; existingLists: number; newProjects: number } {
  const { lists, projects } = plannedContainers(draft);
  return {
    tasks: plannedTasks(draft).length,
    newLists: lists.filter((l) => l.mode === 'new').length,
    existingLists: lists.filter((l) => l.mode === 'existing').length,
    newProjects: projects.filter((p) => p.mode === 'new').length,
  };
}

export function savePlanInputOf(draft: PlanDraft): SavePlanInput | null {
  const tasks = plannedTasks(draft);
  if (tasks.length === 0) return null;
  const { lists, projects } = plannedContainers(draft);
  const projectOf = (list: DraftList) => {
    const project = newProjectOfList(draft, list);
    return project && projects.includes(project) ? project : null;
  };
  return {
    projects: projects.filter((p) => p.mode === 'new').map((p) => ({ key: p.ref, name: p.name })),
    lists: lists.map((l) => {
      const project = projectOf(l);
      return {
        key: l.ref,
        name: l.name,
        existingId: l.mode === 'existing' ? l.existingId : null,
        projectKey: project?.mode === 'new' ? project.ref : null,
        projectId: project?.mode === 'existing' ? project.existingId : null,
      };
    }),
    tasks: tasks.map((t) => ({
      key: t.ref, listKey: t.listRef, parentKey: t.parentRef, title: t.title, notes: t.notes,
      importance: t.importance, urgency: t.urgency, due: t.due, start: t.start, estimateMinutes: t.estimateMinutes,
    })),
  };
}

export type PlanQuadrant = 'none' | 'do' | 'schedule' | 'delegate' | 'drop';

export const quadrantLevels: Readonly<Record<PlanQuadrant, { importance: Level; urgency: Level }>> = Object.freeze({
  none: { importance: 'none', urgency: 'none' },
  do: { importance: 'high', urgency: 'high' },
  schedule: { importance: 'high', urgency: 'low' },
  delegate: { importance: 'low', urgency: 'high' },
  drop: { importance: 'low', urgency: 'low' },
});

export function quadrantOfLevels(importance: Level, urgency: Level): PlanQuadrant {
  if (importance === 'none' && urgency === 'none') return 'none';
  const important = importance === 'medium' || importance === 'high';
  const urgent = urgency === 'medium' || urgency === 'high';
  if (important) return urgent ? 'do' : 'schedule';
  return urgent ? 'delegate' : 'drop';
}

export const isPlanDate = (text: string): boolean => isLocalDate(text);

/** A name inside a plain-text label (an option, an accessible name), kept in its own direction. */
export const isolated = (name: string): string => `${FSI}${name}${PDI}`;
