// "Your shares": what the user shares, with its people and codes, to manage.
import { useApp, useI18n } from '../../app/AppRoot';
import type { YourShareView } from '../../sharing/sharing-page-transport';
import { Avatar, AvatarGroup } from '../../ui/kit/Avatar';
import { ColourDot } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { EmptyState, SectionHeader } from '../../ui/kit/structure';
import { Icon } from '../../ui/icon';

function YourShareRow({ share }: { readonly share: YourShareView }) {
  const app = useApp();
  const { tt } = useI18n();
  return (
    <li className="share-person">
      {share.entity === 'project' ? <Icon name="obj.project" size="sm" /> : <ColourDot slot={share.slot} />}
      <span className="share-person__text">
        <span className="share-person__name"><bdi>{share.title}</bdi></span>
        <span className="share-person__sub">
          {tt(`share.x.kind.${share.entity}`)} · {tt('share.membersN', { n: share.membersN })} · {tt('share.x.codesN', { n: share.codesN })}
        </span>
      </span>
      <span className="share-code__actions row row--8">
        <AvatarGroup count={share.members.length}>
          {share.members.map((m, i) => <Avatar key={i} person={{ name: m.initials, slot: m.slot, initials: m.initials }} size="sm" />)}
        </AvatarGroup>
        <Button size="sm" label={tt('share.x.manage')} act="shareDialog" arg={share.entityId}
          onClick={() => app.ui.patch({ overlay: { type: 'share', arg: share.entityId } })} />
      </span>
    </li>
  );
}

export function YourSharesSection({ shares }: { readonly shares: readonly YourShareView[] }) {
  const { tt } = useI18n();
  return (
    <section className="share-section" aria-labelledby="share-yours">
      <SectionHeader level={2} id="share-yours" title={tt('share.x.yourShares')} />
      {shares.length === 0
        ? <EmptyState variant="inline" icon="nav.sharing" title={tt('share.x.yoursEmpty')} />
        : <ul className="share-people">{shares.map((s) => <YourShareRow key={s.entityId} share={s} />)}</ul>}
    </section>
  );
}
