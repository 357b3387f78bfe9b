// The template family: save a task as a template, apply one under a list,
// rename, delete, and set the subtasks of a template's root.
import { z } from 'zod';
import type { IdGenerator } from '../../core/ids';
import type { Template } from '../../core/records/records';
import { isLive } from '../../core/tasks/live';
import { editTemplateSubtasks } from '../../core/templates/templates';
import { CommandRefusedError, type CommandFamily, type CommandResult } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import { define, listTitle } from './define';
import { renameNavEntry } from './links-nav';
import { undoOf } from './shared';
import { applyTemplateCommand, saveTemplateCommand, type TemplateSnapshot } from './templates';

export const TEMPLATE_COMMAND_IDS = [
  'template.save', 'template.apply', 'template.rename', 'template.delete', 'template.editSubtasks',
] as const;

const id = z.string().min(1);
const saveFailed = () => ({ key: 'save.failed' });

const withTemplates = (s: DataSnapshot): TemplateSnapshot => ({ ...s, templates: s.templates ?? [] });
const templateOf = (s: DataSnapshot, templateId: string): Template | undefined =>
  s.templates?.find((t) => t.id === templateId);

function liveTemplate(s: DataSnapshot, templateId: string): Template {
  const template = templateOf(s, templateId);
  if (!template || !isLive(template)) throw new CommandRefusedError('nav.notFound');
  return template;
}

/** The title a new tree gets: the template's name, or its root's title when the name is blank. */
const titleOf = (template: Template): string => (template.name.trim() !== '' ? template.name : template.payload.root.title);

type OpenNewRoot = (rootId: string) => void;
const applyArgs = z.object({
  templateId: id,
  listId: id,
  from: z.enum(['list', 'page']),
  listName: z.string().optional(),
  onOpen: z.custom<OpenNewRoot>((v) => typeof v === 'function').optional(),
});

function applyHere(s: DataSnapshot, a: z.infer<typeof applyArgs>, now: string, ids: IdGenerator): CommandResult {
  const result = applyTemplateCommand(withTemplates(s), a, now, ids);
  // The run above refused a template that is not live, so it is there.
  const template = templateOf(s, a.templateId) as Template;
  const params = { title: titleOf(template), list: a.listName ?? listTitle(s, a.listId) };
  const undo = result.undo && a.from === 'list' ? { ...result.undo, labelKey: 'toast.added', labelParams: params } : result.undo;
  return { ...result, ...(undo ? { undo } : {}), consequences: { ...result.consequences, ...params } };
}

export const TEMPLATE_COMMANDS: CommandFamily = Object.freeze({
  'template.save': define('template.save', z.object({ taskId: id, name: z.string() }), {
    run: (s, a, now, ids) => saveTemplateCommand(withTemplates(s), a, now, ids),
    error: saveFailed,
    toast: () => ({ key: 'toast.tplSaved', icon: 'act.saveTemplate' }),
  }),
  'template.apply': define('template.apply', applyArgs, {
    run: applyHere,
    error: () => ({ key: 'qa.addFailed' }),
    undoIcon: () => 'obj.template',
    // Applied from a list the undo toast says it; from the page this one offers to open the new task.
    toast(result, a) {
      if (a.from !== 'page') return null;
      const rootId = String(result.consequences?.rootId ?? '');
      const { onOpen } = a;
      return {
        key: 'toast.added',
        icon: 'obj.template',
        params: { title: result.consequences?.title, list: result.consequences?.list },
        action: onOpen ? { labelKey: 'common.open', run: () => onOpen(rootId) } : null,
      };
    },
  }),
  'template.rename': define('template.rename', z.object({ templateId: id, name: z.string() }), {
    run(s, a) {
      const result = renameNavEntry(s.templates ?? [], { kind: 'template', id: a.templateId, name: a.name });
      return result.undo ? { ...result, undo: { ...result.undo, labelKey: null, labelParams: {} } } : result;
    },
    error: (a, s) => ({ key: 'err.rename', params: { name: a ? (templateOf(s, a.templateId)?.name ?? '') : '' } }),
  }),
  'template.delete': define('template.delete', z.object({ templateId: id }), {
    run(s, a, now) {
      const template = liveTemplate(s, a.templateId);
      return {
        patches: [],
        writes: [{ kind: 'template.tombstone', id: template.id }],
        events: [],
        // The undo revives only a tombstone carrying this stamp.
        commitStamp: now,
        undo: undoOf([{ kind: 'template.untombstone', id: template.id, stamp: now }], 'tpl.deleted', { name: template.name }),
      };
    },
    error: saveFailed,
    undoIcon: () => 'act.delete',
  }),
  'template.editSubtasks': define('template.editSubtasks', z.object({ templateId: id, children: z.array(z.string()) }), {
    run(s, a) {
      const template = liveTemplate(s, a.templateId);
      const payload = editTemplateSubtasks(template.payload, a.children);
      return { patches: [], writes: [{ kind: 'template.update', id: template.id, patch: { payload } }], events: [] };
    },
    error: saveFailed,
  }),
});
