// The templates' menus and dialogs, drawn while the window's overlay names
// them: the apply menu of a list, a card's menu and list chooser, saving a
// task as a template, choosing that task, and editing a template's sub-tasks.
import { useMemo } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { applyTemplateHere } from '../../commands/template-store';
import { templatesPageModel } from '../../commands/template-pages';
import { CascadeMenuPopover, MenuPopover } from '../../ui/kit/MenuPopover';
import type { MenuEntry, MenuItem } from '../../ui/kit/menu-model';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { colourSlot } from '../models/colour-slot';
import { useTemplates } from '../smart/use-side-stores';
import { ChooseTaskDialog, EditSubtasksDialog } from './TemplatePickDialogs';
import { SaveTemplateDialog } from './SaveTemplateDialog';
import { applyTemplateTo, deleteTemplate } from './template-actions';
import { moreIdOf } from './template-ids';

type Overlay = { readonly type?: string; readonly menu?: string; readonly arg?: string; readonly anchor?: string; readonly listId?: string };

function closeIf(app: AppContainer, overlay: unknown): void {
  if (app.ui.get().overlay === overlay) app.ui.patch({ overlay: null });
}

function useCards(app: AppContainer) {
  const state = useTemplates(app);
  const { model } = useReadModelState(app);
  return useMemo(() => templatesPageModel(state.templates, model), [state.templates, model]);
}

function TemplateMenus({ app, overlay }: { readonly app: AppContainer; readonly overlay: Overlay }) {
  const { tt } = useI18n();
  const page = useCards(app);
  const close = () => closeIf(app, overlay);
  if (overlay.menu === 'templates') {
    const items: MenuEntry[] = [
      { header: <>{tt('tpl.applyHeader')}</> },
      ...page.templates.map((c) => ({ label: c.name, user: true, icon: 'obj.template', hint: tt('tpl.subtasksN', { n: c.subtasks }), act: 'apply', arg: c.id })),
      '-',
      { label: 'tpl.manage', act: 'manage' },
    ];
    return (
      <MenuPopover anchor={overlay.anchor ?? 'anchor-templates'} items={items} label="tpl.applyHeader" onClose={close} onSelect={(item) => {
        close();
        if (item.act === 'manage') app.router.navigate({ view: 'templates' });
        else if (item.act === 'apply' && item.arg) void applyTemplateHere(app, item.arg);
      }} />
    );
  }
  const card = page.templates.find((c) => c.id === overlay.arg);
  if (!card) return null;
  const lists = app.readModel.get().lists;
  const listItems: MenuEntry[] = [
    { header: <>{tt('tpl.chooseList', { name: card.name })}</> },
    ...page.lists.filter((l) => !l.locked).map((l) => ({ label: l.name, user: true, dot: colourSlot(l.slot), act: 'applyTo', arg: l.id })),
  ];
  const applyTo = (item: MenuItem) => {
    close();
    const list = lists.find((l) => l.list.id === item.arg);
    if (list) void applyTemplateTo(app, card.id, list.list.id, list.list.title);
  };
  if (overlay.menu === 'template') {
    const items: MenuEntry[] = [
      { label: 'tpl.applyTo', act: 'lists', sub: true },
      { label: 'common.rename', hint: 'F2', act: 'rename' },
      { label: 'tpl.editSub', act: 'editSub' },
      '-',
      { label: 'tpl.delete', danger: true, act: 'delete' },
    ];
    return (
      <CascadeMenuPopover anchor={overlay.anchor ?? moreIdOf(card.id)} items={items} label="tpl.actions" onClose={close}
        submenuOf={(item) => (item.act === 'lists' ? { items: listItems, label: 'tpl.applyTo' } : null)}
        onSubSelect={applyTo}
        onSelect={(item) => {
          close();
          if (item.act === 'rename') app.ui.patch({ overlay: { type: 'tplRename', arg: card.id } });
          else if (item.act === 'editSub') app.ui.patch({ overlay: { type: 'editSubtasks', arg: card.id } });
          else if (item.act === 'delete') void deleteTemplate(app, card.id);
        }} />
    );
  }
  return (
    <MenuPopover anchor={overlay.anchor ?? `tpl-apply-${card.id}`} align="start" items={listItems} label="tpl.applyTo" onClose={close} onSelect={applyTo} />
  );
}

export function TemplateOverlays() {
  const app = useApp();
  const ui = useUiState(app);
  const overlay = ui.overlay as Overlay | null;
  if (!overlay) return null;
  if (overlay.type === 'menu' && (overlay.menu === 'templates' || overlay.menu === 'template' || overlay.menu === 'tplLists')) {
    return <TemplateMenus app={app} overlay={overlay} />;
  }
  if (overlay.type === 'saveTemplate' && typeof overlay.arg === 'string') return <SaveTemplateDialog key={overlay.arg} app={app} taskId={overlay.arg} />;
  if (overlay.type === 'chooseTask') return <ChooseTaskDialog app={app} />;
  if (overlay.type === 'editSubtasks' && typeof overlay.arg === 'string') return <EditSubtasksDialog key={overlay.arg} app={app} templateId={overlay.arg} />;
  return null;
}
