// "People with access": the members, owner first, and for the owner the
// pending e-mail invitations.
import { useI18n } from '../../app/AppRoot';
import type { ShareState } from '../../sharing/share-state';
import { SectionHeader } from '../../ui/kit/structure';
import { MemberRow } from './MemberRow';
import { PendingRow } from './PendingRow';
import { peopleCount, peopleOf } from './share-dialog-model';

export function PeopleSection({ state, roleMenu }: { readonly state: ShareState; readonly roleMenu: string | null }) {
  const { tt } = useI18n();
  const owner = state.role === 'owner';
  return (
    <section className="share-section">
      <SectionHeader level={3} title={tt('share.x.people')} count={peopleCount(state)} />
      <ul className="share-people">
        {peopleOf(state).map((m) => (
          <MemberRow key={m.userId} member={m} control={owner && m.role !== 'owner'} menuOpen={roleMenu === m.userId} />
        ))}
        {owner ? state.pending.map((p) => <PendingRow key={p.code} pending={p} menuOpen={roleMenu === p.code} />) : null}
      </ul>
    </section>
  );
}
