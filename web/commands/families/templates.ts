// Saving a task as a template and making tasks from one.
import { localDateOf, localTimeOf } from '../../core/calendar/zone';
import type { IdGenerator } from '../../core/ids';
import type { Template } from '../../core/records/records';
import { captureTemplate, instantiateTemplate, isCurrentTemplateVersion } from '../../core/templates/templates';
import { isLive } from '../../core/tasks/live';
import { CommandRefusedError, TemplateRefusedError, type CommandResult } from '../definitions';
import type { WriteOp } from '../store-shapes';
import { rootOrderOf, subtreeOf } from './placement';
import { eventOp, liveListOf, refuseMissingTask, undoOf, type CommandSnapshot } from './shared';

export interface TemplateSnapshot extends CommandSnapshot {
  readonly templates: readonly Template[];
}

export function saveTemplateCommand(
  snapshot: TemplateSnapshot, input: { taskId: string; name: string }, now: string, ids: IdGenerator,
): CommandResult {
  const name = input.name.trim();
  if (name === '') throw new CommandRefusedError('name.empty', 'tplSave.nameError');
  const task = refuseMissingTask(snapshot.tasks, input.taskId);
  const payload = captureTemplate(task, subtreeOf(snapshot.tasks, task.id), localDateOf(now, snapshot.zone));
  const live = snapshot.templates.filter(isLive);
  const sortOrder = live.length === 0 ? 0 : Math.max(...live.map((t) => t.sortOrder)) + 1;
  const templateId = ids.next('tpl');
  return {
    patches: [],
    writes: [{ kind: 'template.insert', row: { id: templateId, name, payload, sortOrder, isSample: false } }],
    events: [],
    consequences: { templateId, payload },
  };
}

export function applyTemplateCommand(
  snapshot: TemplateSnapshot, input: { templateId: string; listId: string }, now: string, ids: IdGenerator,
): CommandResult {
  const template = snapshot.templates.find((t) => t.id === input.templateId && isLive(t));
  if (!template) throw new TemplateRefusedError('template.notFound');
  if (!isCurrentTemplateVersion(template.payload)) throw new TemplateRefusedError('template.version');
  if (!liveListOf(snapshot.lists, input.listId)) throw new CommandRefusedError('list.notFound');
  const made = instantiateTemplate(template.payload, {
    tags: snapshot.tags, now, ids, listId: input.listId, rootTitle: template.name,
    today: localDateOf(now, snapshot.zone), nowTime: localTimeOf(now, snapshot.zone),
  });
  // The new root goes after the last open root, so it is not buried among done ones.
  const order = rootOrderOf(snapshot, input.listId);
  const statusOf = (id: string) => snapshot.tasks.find((t) => t.id === id)?.status;
  let at = order.length;
  order.forEach((id, i) => {
    if (statusOf(id) !== 'done') at = i + 1;
  });
  order.splice(at, 0, made.rootId);
  const writes: WriteOp[] = [...made.writes, { kind: 'task.reorderInList', listId: input.listId, ids: order }];
  const title = template.name.trim() !== '' ? template.name : template.payload.root.title;
  const inverse: WriteOp[] = [
    { kind: 'task.tombstoneSubtree', rootId: made.rootId },
    ...made.tagIds.map((id) => ({ kind: 'tag.tombstone' as const, id })),
  ];
  return {
    patches: [],
    writes,
    events: [eventOp(ids, now, made.rootId, 'taskCreated', { taskTitle: title, title })],
    undo: undoOf(inverse),
    consequences: { rootId: made.rootId, taskIds: made.taskIds },
  };
}
