// The owner's menu beside a person's role control: the role, then removal.
import { useApp, useI18n } from '../../app/AppRoot';
import { changeMemberRole } from '../../sharing/share-actions';
import type { ShareState } from '../../sharing/share-state';
import { MenuPopover } from '../../ui/kit/MenuPopover';
import type { MenuEntry } from '../../ui/kit/menu-model';
import { removalOf } from './share-dialog-model';
import { patchShareOverlay } from './share-overlay';

export function RoleMenu({ state, who }: { readonly state: ShareState; readonly who: string }) {
  const app = useApp();
  const { tt } = useI18n();
  const removal = removalOf(state, who);
  if (!removal) return null;
  const pending = removal.kind === 'pending';
  const role = pending ? removal.pending.role : removal.member.role;
  const person = pending ? removal.pending.email : removal.member.name;
  const items: MenuEntry[] = [
    { header: tt('share.x.roleLabel') },
    { label: 'share.role.editor', radio: true, checked: role === 'editor', hint: tt('share.x.editorHint'), disabled: pending, arg: 'editor' },
    { label: 'share.role.viewer', radio: true, checked: role === 'viewer', hint: tt('share.x.viewerHint'), disabled: pending, arg: 'viewer' },
    '-',
    { label: 'share.x.removeAccess', icon: 'act.remove', danger: true, arg: 'remove' },
  ];
  return (
    <MenuPopover anchor={`anc-role-${who}`} align="end" child open items={items} labelText={tt('share.x.roleFor', { person })}
      onClose={() => patchShareOverlay(app, { roleMenu: null })}
      onSelect={(item) => {
        if (item.arg === 'remove') return patchShareOverlay(app, { roleMenu: null, confirm: `remove:${who}` });
        patchShareOverlay(app, { roleMenu: null });
        if (!pending && (item.arg === 'editor' || item.arg === 'viewer')) void changeMemberRole(app, state.entityId, who, item.arg);
      }} />
  );
}
