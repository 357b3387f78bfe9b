// One person with access: avatar, name and e-mail, and the role as text or,
// for the owner looking at someone else, as the control of the role menu.
import { useApp, useI18n } from '../../app/AppRoot';
import type { MemberView } from '../../sharing/share-state';
import { Avatar } from '../../ui/kit/Avatar';
import { Button } from '../../ui/kit/Button';
import { Ltr } from '../settings/account/Ltr';
import { patchShareOverlay } from './share-overlay';

export function MemberRow({ member, control, menuOpen }: { readonly member: MemberView; readonly control: boolean; readonly menuOpen: boolean }) {
  const app = useApp();
  const { tt } = useI18n();
  const roleText = tt(`share.role.${member.role}`);
  return (
    <li className="share-person">
      <Avatar person={{ name: member.name, slot: member.slot, initials: member.initials }} />
      <span className="share-person__text">
        <span className="share-person__name"><bdi>{member.name}</bdi>{member.you ? <> {tt('share.x.you')}</> : null}</span>
        {member.email && member.email !== member.name ? <span className="share-person__sub"><Ltr>{member.email}</Ltr></span> : null}
      </span>
      {control ? (
        <Button size="sm" variant="tertiary" id={`anc-role-${member.userId}`} label={roleText} iconEnd="act.select" popup="menu" expanded={menuOpen}
          aria={tt('share.x.roleFor', { person: member.name })} act="roleMenu" arg={member.userId}
          onClick={() => patchShareOverlay(app, { roleMenu: menuOpen ? null : member.userId })} />
      ) : <span className="share-person__role t-secondary">{roleText}</span>}
    </li>
  );
}
