// What the templates page and its dialogs show: the template cards and the
// lists to apply to, the tasks to save from, and what a save keeps.
import { localDateOf } from '../core/calendar/zone';
import { roleOfList } from '../core/access/share-index';
import type { Dependency, Template } from '../core/records/records';
import type { TemplateRecurrenceRule } from '../core/records/recurrence-rule';
import type { TemplateNode } from '../core/records/template-payload';
import { isLive } from '../core/tasks/live';
import {
  captureTemplate, previewFeatureKeys, templateSummary, type NotIncludedKey, type PreviewFeatureKey,
} from '../core/templates/templates';
import { subtreeOf } from './families/placement';
import type { WorkspaceModel } from './read-model/workspace-model';
import type { DataSnapshot } from './snapshot';

export interface TemplateCard {
  readonly id: string;
  readonly name: string;
  /** Every node below the root. */
  readonly subtasks: number;
  /** Titles of the root's children. */
  readonly children: readonly string[];
}

export interface TemplateTargetList {
  readonly id: string;
  readonly name: string;
  readonly slot: string | null;
  readonly locked: boolean;
}

type PageModel = Pick<WorkspaceModel, 'access' | 'lists' | 'projects'>;

function nodesBelow(node: TemplateNode): number {
  return node.children.reduce((n, child) => n + 1 + nodesBelow(child), 0);
}

/** Live templates by sort order, then id; the lists the user may write to, flagged when locked here. */
export function templatesPageModel(
  templates: readonly Template[], model: PageModel,
): { templates: TemplateCard[]; lists: TemplateTargetList[] } {
  const cards = templates
    .filter(isLive)
    .sort((a, b) => a.sortOrder - b.sortOrder || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0))
    .map((t) => ({ id: t.id, name: t.name, subtasks: nodesBelow(t.payload.root), children: t.payload.root.children.map((c) => c.title) }));
  const lists = model.lists
    .filter((entry) => roleOfList(entry.list.id, model.access.shares) !== 'viewer')
    .map((entry) => ({ id: entry.list.id, name: entry.list.title, slot: entry.list.color, locked: entry.lock !== 'none' }));
  return { templates: cards, lists };
}

export interface PickedTask {
  readonly id: string;
  readonly title: string;
  readonly listName: string | null;
  readonly projectName: string | null;
}

/** Open tasks whose title holds the query (trimmed, case folded in the locale); a blank query keeps all. */
export function templateTaskPicker(model: Pick<WorkspaceModel, 'tasks' | 'lists' | 'projects'>, query: string): PickedTask[] {
  const wanted = query.trim().toLocaleLowerCase();
  const lists = new Map(model.lists.map((l) => [l.list.id, l]));
  const projects = new Map(model.projects.map((p) => [p.project.id, p.project.name]));
  const out: PickedTask[] = [];
  for (const row of model.tasks) {
    const { task } = row;
    if (task.status === 'done' || !task.title.toLocaleLowerCase().includes(wanted)) continue;
    const list = row.listIds[0] === undefined ? undefined : lists.get(row.listIds[0]);
    const projectId = list?.projectIds[0];
    out.push({
      id: task.id,
      title: task.title,
      listName: list?.list.title ?? null,
      projectName: projectId === undefined ? null : (projects.get(projectId) ?? null),
    });
  }
  return out;
}

export interface TemplatePreviewApp {
  readonly data: { snapshot(): DataSnapshot };
  readonly platform: { readonly clock: { now(): Date } };
}

export interface TemplateSaveFacts {
  /** Tracked seconds per task. */
  readonly timeSeconds?: ReadonlyMap<string, number>;
  readonly commentCounts?: ReadonlyMap<string, number>;
  readonly attachmentCounts?: ReadonlyMap<string, number>;
  /** The links to weigh; the window's live links when not given. */
  readonly dependencies?: readonly Dependency[];
}

export interface TemplateSavePreview {
  readonly taskId: string;
  readonly title: string;
  readonly included: readonly PreviewFeatureKey[];
  readonly repeat: TemplateRecurrenceRule | null;
  readonly notIncluded: readonly NotIncludedKey[];
}

const countedTasks = (counts: ReadonlyMap<string, number> | undefined) =>
  [...(counts ?? [])].filter(([, n]) => n > 0).map(([taskId]) => ({ taskId }));

/** What saving this task as a template keeps and leaves behind; null for a task that is not there. */
export function templateSavePreview(app: TemplatePreviewApp, taskId: string, facts: TemplateSaveFacts = {}): TemplateSavePreview | null {
  const snapshot = app.data.snapshot();
  const task = snapshot.tasks.find((t) => t.id === taskId && isLive(t));
  if (!task) return null;
  const payload = captureTemplate(task, subtreeOf(snapshot.tasks, task.id), localDateOf(app.platform.clock.now()));
  const summary = templateSummary(payload, {
    tasks: snapshot.tasks,
    rootId: task.id,
    timeEntries: [...(facts.timeSeconds ?? [])].map(([id, seconds]) => ({ taskId: id, seconds })),
    comments: countedTasks(facts.commentCounts),
    attachments: countedTasks(facts.attachmentCounts),
    memberships: snapshot.memberships,
    dependencies: facts.dependencies ?? snapshot.dependencies ?? [],
  });
  const repeat = summary.included.find((f) => f.key === 'repeat');
  return {
    taskId: task.id,
    title: task.title,
    included: previewFeatureKeys(summary),
    repeat: repeat && 'rule' in repeat ? repeat.rule : null,
    notIncluded: summary.notIncluded,
  };
}
