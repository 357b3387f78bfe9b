// An e-mail invitation not accepted yet, as the owner sees it.
import { useApp, useI18n } from '../../app/AppRoot';
import type { PendingView } from '../../sharing/share-state';
import { Badge } from '../../ui/kit/badges';
import { IconButton } from '../../ui/kit/IconButton';
import { Icon } from '../../ui/icon';
import { Ltr } from '../settings/account/Ltr';
import { patchShareOverlay } from './share-overlay';

export function PendingRow({ pending, menuOpen }: { readonly pending: PendingView; readonly menuOpen: boolean }) {
  const app = useApp();
  const { t, tt, ltr } = useI18n();
  return (
    <li className="share-person">
      <span className="avatar avatar--unknown" aria-hidden="true"><Icon name="acct.email" size="sm" /></span>
      <span className="share-person__text">
        <span className="share-person__name"><Ltr>{pending.email}</Ltr> <Badge tone="warning">{tt('share.x.pending')}</Badge></span>
        <span className="share-person__sub">
          {pending.accountExists ? tt('share.x.pendingAccount') : t('share.x.pendingNote', { email: ltr(pending.email) })}
        </span>
      </span>
      <IconButton icon="act.more" size="sm" id={`anc-role-${pending.code}`} label={tt('share.x.actionsFor', { person: ltr(pending.email) })}
        popup="menu" expanded={menuOpen} act="roleMenu" arg={pending.code}
        onClick={() => patchShareOverlay(app, { roleMenu: menuOpen ? null : pending.code })} />
    </li>
  );
}
