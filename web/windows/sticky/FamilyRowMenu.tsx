// The row menu of the sticky task and smart-list windows: complete, start
// the timer, or stick the row's task to the screen in a window of its own.
import { useI18n } from '../../app/AppRoot';
import type { MenuItem } from '../../ui/kit/menu-model';
import { MoreMenu } from '../../ui/menus/MoreMenu';

export type FamilyRowAct = 'complete' | 'timer' | 'stick';
export type FamilyRowMenuState = { readonly id: string; readonly point: { readonly x: number; readonly y: number } | null };

export const FAMILY_ROW_ANCHOR = 'anchor-rowmenu';

/** A read-only row keeps only the way to stick it. */
export function familyRowItems(id: string, readonly: boolean): MenuItem[] {
  return [
    { label: 'win.sticky.complete', act: 'complete', arg: id, disabled: readonly },
    { label: 'timer.start', act: 'timer', arg: id, disabled: readonly },
    { label: 'win.sticky.stickTask', act: 'stick', arg: id, icon: 'obj.sticky' },
  ];
}

export function FamilyRowMenu({ menu, title, readonly, onAct, onClose }: {
  readonly menu: FamilyRowMenuState;
  readonly title: string;
  readonly readonly: boolean;
  readonly onAct: (act: FamilyRowAct, id: string) => void;
  readonly onClose: () => void;
}) {
  const { tt, U } = useI18n();
  return (
    <MoreMenu anchor={FAMILY_ROW_ANCHOR} anchorPoint={menu.point} items={familyRowItems(menu.id, readonly)}
      labelText={tt('task.actionsNamed', { title: U(title) })}
      onSelect={(item) => {
        onClose();
        if (item.act === 'complete' || item.act === 'timer' || item.act === 'stick') onAct(item.act, menu.id);
      }}
      onClose={onClose} />
  );
}
