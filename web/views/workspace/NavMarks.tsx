// The marks after a sidebar name: lock, unlocked, shared, overdue and counts.
import { useI18n } from '../../app/AppRoot';
import type { ShareRole } from '../../core/access/share-index';
import { Icon } from '../../ui/icon';

function Shared({ role }: { readonly role: ShareRole | null }) {
  const { tt } = useI18n();
  if (role === null) return null;
  const label = role === 'owner' ? tt('share.sharedOwner') : tt('share.sharedAs', { role: tt(`share.role.${role}`) });
  return <span className="nav-row__meta" aria-label={label} data-tip={label}><Icon name="obj.people" size="xs" /></span>;
}

function Lock({ hidden }: { readonly hidden: boolean }) {
  const { tt } = useI18n();
  const label = tt(hidden ? 'lock.locked' : 'lock.unlockedBadge');
  return <span className="nav-row__meta" aria-label={label} data-tip={hidden ? tt('lock.lockedHint') : label}><Icon name={hidden ? 'sec.lock' : 'sec.unlock'} size="xs" /></span>;
}

export function ProjectRowMeta(p: { readonly locked: boolean; readonly hidden: boolean; readonly shared: ShareRole | null; readonly listCount: number | null }) {
  const { tt } = useI18n();
  if (p.hidden) return <Lock hidden />;
  return (
    <>
      {p.locked ? <Lock hidden={false} /> : null}
      <Shared role={p.shared} />
      {p.listCount !== null ? <span className="nav-row__meta">{tt('lists.n', { n: p.listCount })}</span> : null}
    </>
  );
}

export type ListMetaProps = {
  readonly locked: boolean; readonly hidden: boolean; readonly shared: ShareRole | null;
  readonly open: number | null; readonly overdue: number | null; readonly dropHere: boolean;
};

export function ListRowMeta(p: ListMetaProps) {
  const { tt } = useI18n();
  if (p.dropHere) return <span className="nav-row__meta"><Icon name="act.move" size="xs" /> {tt('dnd.moveHere')}</span>;
  if (p.hidden) return <Lock hidden />;
  return (
    <>
      {p.locked ? <Lock hidden={false} /> : null}
      <Shared role={p.shared} />
      {p.overdue ? <span className="nav-row__meta is-overdue">{tt('nav.overdueN', { n: p.overdue })}</span> : null}
      {p.open !== null ? <span className="nav-row__meta">{tt('ws.openN', { n: p.open })}</span> : null}
    </>
  );
}
