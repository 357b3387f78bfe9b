// The store-bound helpers of smart lists, templates and dependencies, run
// on a window's own app object over a real store, down to the store and back
// with undo.
import { describe, expect, it, vi } from 'vitest';
import { dependencyStore, ensureDependencyCommands } from '../commands/dependency-store';
import { runSmartListCommand, smartListStore } from '../commands/smart-list-store';
import type { WriteOp } from '../commands/store-shapes';
import { templateSavePreview } from '../commands/template-pages';
import { applyTemplateHere, saveTemplateOnce, templatesStore, watchTemplates } from '../commands/template-store';
import { emptySmartListRules } from '../core/records/smart-list-rules';
import { deleteSmartList, openSmartList, watchSmartLists } from './routing/smart-list-nav';
import { appsOnStore } from './testing/app-on-store';

// Inbox is the default list and holds "Pack"; Errands is a second list; "Buy" and "Pay" are unlinked.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'in', title: 'Inbox', isDefault: true, order: 0 } },
  { kind: 'list.insert', row: { id: 'er', title: 'Errands', order: 1 } },
  { kind: 'task.insert', row: { id: 'pack', listId: 'in', title: 'Pack', order: 0 } },
  { kind: 'task.insert', row: { id: 'sock', listId: 'in', parentId: 'pack', title: 'Socks', order: 0 } },
  { kind: 'task.insert', row: { id: 'buy', listId: 'er', title: 'Buy', order: 0 } },
  { kind: 'task.insert', row: { id: 'pay', listId: 'er', title: 'Pay', order: 1 } },
  { kind: 'task.setLists', taskId: 'pack', listIds: ['in'] },
  { kind: 'task.setLists', taskId: 'buy', listIds: ['er'] },
  { kind: 'task.setLists', taskId: 'pay', listIds: ['er'] },
];

describe('store-bound helpers on a window app', () => {
  const store = appsOnStore();

  async function opened() {
    const w = await store.open(seed);
    const titlesIn = (listId: string) =>
      w.app.readModel.get().tasks.filter((r) => r.listIds.includes(listId)).map((r) => r.task.title).sort();
    const toasts = () => w.app.feedback.store.getState().toasts.map((t) => ({ key: t.key, params: t.params }));
    return { ...w, titlesIn, toasts };
  }

  it('saves a task as a template, applies it into the list on screen, and undoes the apply', async () => {
    const w = await opened();
    store.afterTest(watchTemplates(w.app));
    w.app.router.navigate({ view: 'workspace', list: 'er' });
    w.app.ui.patch({ overlay: { type: 'saveTemplate' } });

    expect(templateSavePreview(w.app, 'pack')).toMatchObject({ title: 'Pack', included: ['title', 'subtasks', 'effort'] });
    const saved = await saveTemplateOnce(w.app, { taskId: 'pack', name: 'Trip' });
    expect(saved.ok).toBe(true);
    await vi.waitFor(() => expect(templatesStore(w.app).get().templates.map((t) => t.name)).toEqual(['Trip']));
    const templateId = templatesStore(w.app).get().templates[0]?.id ?? '';

    const applied = await applyTemplateHere(w.app, templateId);
    const rootId = applied?.ok ? applied.result.consequences?.rootId : undefined;
    expect(typeof rootId).toBe('string');
    expect(w.titlesIn('er')).toEqual(['Buy', 'Pay', 'Socks', 'Trip']);
    expect(w.app.ui.get()).toMatchObject({ overlay: null, justAdded: rootId });
    expect(w.toasts().at(-1)).toEqual({ key: 'toast.added', params: { title: 'Trip', list: 'Errands' } });

    await w.app.undo.run();
    await vi.waitFor(() => expect(w.titlesIn('er')).toEqual(['Buy', 'Pay']));
    expect((await w.repos.tasks.listAll()).filter((t) => t.deletedAt === null).map((t) => t.title).sort())
      .toEqual(['Buy', 'Pack', 'Pay', 'Socks']);
  });

  it('links two tasks, shows the link in the dependency store, and undoes it', async () => {
    const w = await opened();
    const store = dependencyStore(w.app);
    const pairs = () => store.get().map((d) => `${d.predecessorId}>${d.successorId}:${d.deletedAt === null ? 'live' : 'gone'}`);
    ensureDependencyCommands(w.app);

    const linked = await w.app.commands.run('dependency.link', { predecessorId: 'buy', successorId: 'pay' });
    expect(linked.ok).toBe(true);
    await vi.waitFor(() => expect(pairs()).toEqual(['buy>pay:live']));
    expect(w.toasts()).toEqual([{ key: 'dep.added', params: {} }]);

    await w.app.undo.run();
    await vi.waitFor(() => expect(pairs()).toEqual([]));
    expect(await w.repos.dependencies.list()).toEqual([]);
  });

  it('saves, duplicates, opens and deletes a smart list, and the undo brings it back on screen', async () => {
    const w = await opened();
    store.afterTest(watchSmartLists(w.app));
    const names = () => smartListStore(w.app).get().lists.map((l) => l.name);

    const id = await runSmartListCommand(w.app, 'smart.save', { name: ' Soon ', rules: emptySmartListRules });
    expect(id).toMatch(/^sl_/);
    // The copy is named in the window's language.
    expect(await runSmartListCommand(w.app, 'smart.duplicate', { id })).toMatch(/^sl_/);
    expect(names()).toEqual(['Soon', 'Soon (copy)']);

    w.app.router.navigate({ view: 'workspace', list: 'er', scope: 'p1' });
    openSmartList(w.app, id ?? '');
    expect([w.app.router.current, w.app.ui.get().route]).toEqual([
      { view: 'workspace', smart: id, scope: 'p1' }, { view: 'workspace', list: id },
    ]);

    w.app.ui.patch({ overlay: { type: 'menu' } });
    await deleteSmartList(w.app, id ?? '');
    expect(names()).toEqual(['Soon (copy)']);
    expect(w.app.router.current).toEqual({ view: 'workspace', list: 'all', scope: 'p1' });
    expect(w.app.ui.get().overlay).toBeNull();
    expect(w.toasts()).toEqual([{ key: 'toast.smartDeleted', params: { name: 'Soon' } }]);

    await w.app.undo.run();
    await vi.waitFor(() => expect(names()).toEqual(['Soon', 'Soon (copy)']));
    expect(w.app.router.current).toEqual({ view: 'workspace', smart: id, scope: 'p1' });
  });

  it('hears smart lists, templates and links saved in another window over the bus', async () => {
    const w = await opened();
    store.afterTest(watchSmartLists(w.app), watchTemplates(w.app));
    const links = dependencyStore(w.app);
    const other = await w.peer('task-1');
    store.afterTest(other.close);

    expect(await runSmartListCommand(other.app, 'smart.save', { name: 'Soon', rules: emptySmartListRules })).toMatch(/^sl_/);
    await vi.waitFor(() => expect(smartListStore(w.app).get().lists.map((l) => l.name)).toEqual(['Soon']));
    expect((await saveTemplateOnce(other.app, { taskId: 'pack', name: 'Trip' })).ok).toBe(true);
    await vi.waitFor(() => expect(templatesStore(w.app).get().templates.map((t) => t.name)).toEqual(['Trip']));
    ensureDependencyCommands(other.app);
    expect((await other.app.commands.run('dependency.link', { predecessorId: 'buy', successorId: 'pay' })).ok).toBe(true);
    await vi.waitFor(() => expect(links.get().map((d) => `${d.predecessorId}>${d.successorId}`)).toEqual(['buy>pay']));
  });
});
