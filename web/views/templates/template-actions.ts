// The template commands as the page and its dialogs run them: the family is
// registered first, the data is loaded, and the template store reloads after.
import type { AppContainer } from '../../app/app';
import { ensureTemplateCommands, saveTemplateOnce, templatesStore } from '../../commands/template-store';
import type { RunOutcome } from '../../commands/run-types';
import { K } from '../../core/k';

async function runTemplate(app: AppContainer, id: string, args: Readonly<Record<string, unknown>>): Promise<RunOutcome | null> {
  try {
    ensureTemplateCommands(app);
    await app.data.load();
    const outcome = await app.commands.run(id, args);
    await templatesStore(app).load();
    return outcome;
  } catch {
    app.feedback.toast({ key: 'admin.err.generic', tone: 'warning' });
    return null;
  }
}

/** A blank name leaves the template as it was. */
export async function renameTemplate(app: AppContainer, templateId: string, name: string): Promise<boolean> {
  if (name.trim() === '') return false;
  return (await runTemplate(app, 'template.rename', { templateId, name: name.trim() }))?.ok === true;
}

export async function deleteTemplate(app: AppContainer, templateId: string): Promise<boolean> {
  return (await runTemplate(app, 'template.delete', { templateId }))?.ok === true;
}

export async function editTemplateSubtasks(app: AppContainer, templateId: string, children: readonly string[]): Promise<boolean> {
  return (await runTemplate(app, 'template.editSubtasks', { templateId, children: [...children] }))?.ok === true;
}

/** Opens the list with the new task marked as just added and unfolded. */
export function openApplied(app: AppContainer, listId: string, rootId: string): void {
  app.router.navigate({ view: 'workspace', list: listId });
  const { [rootId]: _folded, ...collapsed } = app.ui.get().collapsed;
  app.ui.patch({ justAdded: rootId, collapsed });
  setTimeout(() => {
    if (app.ui.get().justAdded === rootId) app.ui.patch({ justAdded: null });
  }, K.justAddedMs);
}

export async function applyTemplateTo(app: AppContainer, templateId: string, listId: string, listName: string): Promise<boolean> {
  app.ui.patch({ overlay: null });
  const outcome = await runTemplate(app, 'template.apply', {
    templateId, listId, from: 'page', listName, onOpen: (rootId: string) => openApplied(app, listId, rootId),
  });
  if (!outcome?.ok) return false;
  await app.readModel.load();
  const rootId = outcome.result.consequences?.rootId;
  if (typeof rootId === 'string') openApplied(app, listId, rootId);
  return true;
}

/** Saves once at a time per task; the store reloads after a save. */
export async function saveTaskAsTemplate(app: AppContainer, taskId: string, name: string): Promise<boolean> {
  try {
    await app.data.load();
    const outcome = await saveTemplateOnce(app, { taskId, name: name.trim() });
    await templatesStore(app).load();
    return outcome.ok;
  } catch {
    app.feedback.toast({ key: 'admin.err.generic', tone: 'warning' });
    return false;
  }
}
