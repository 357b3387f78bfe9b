// "Shared with you": what others share with the user, to open or leave.
import { useApp, useI18n } from '../../app/AppRoot';
import type { SharedWithYouView } from '../../sharing/sharing-page-transport';
import { Badge, ColourDot } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { IconButton } from '../../ui/kit/IconButton';
import { EmptyState, SectionHeader } from '../../ui/kit/structure';
import { formKey } from './share-dialog-model';

function SharedRow({ share }: { readonly share: SharedWithYouView }) {
  const app = useApp();
  const { t, tt, U, has } = useI18n();
  const viewer = share.role === 'viewer';
  return (
    <li className="share-person">
      <ColourDot slot={share.slot} />
      <span className="share-person__text">
        <span className="share-person__name"><bdi>{share.title}</bdi>{' '}
          <Badge outline icon={viewer ? 'tool.show' : 'act.edit'}>{tt(`share.role.${share.role}`)}</Badge>
        </span>
        <span className="share-person__sub">
          {t(formKey(has, 'share.x.ownedBy', share.entity, share.ownerGender), { person: U(share.ownerName) })} · {tt(viewer ? 'share.readOnly' : 'share.x.canEdit')}
        </span>
      </span>
      <span className="share-code__actions row row--4">
        <Button size="sm" label={tt('common.open')} act="openShared" arg={share.entityId}
          onClick={() => app.router.navigate(share.entity === 'project'
            ? { view: 'workspace', list: 'all', scope: share.entityId } as never
            : { view: 'workspace', list: share.entityId })} />
        <IconButton icon="act.leave" size="sm" label={tt('share.x.leaveNamed', { title: share.title })} act="shareConfirm" arg={`leave:${share.entityId}`}
          onClick={() => app.ui.patch({ overlay: { type: 'shareConfirm', arg: `leave:${share.entityId}` } })} />
      </span>
    </li>
  );
}

export function SharedWithYouSection({ shares }: { readonly shares: readonly SharedWithYouView[] }) {
  const { tt } = useI18n();
  return (
    <section className="share-section" aria-labelledby="share-with-you">
      <SectionHeader level={2} id="share-with-you" title={tt('share.x.sharedWithYou')} />
      {shares.length === 0
        ? <EmptyState variant="inline" icon="nav.sharing" title={tt('share.x.sharedEmpty')} />
        : <ul className="share-people">{shares.map((s) => <SharedRow key={s.entityId} share={s} />)}</ul>}
    </section>
  );
}
