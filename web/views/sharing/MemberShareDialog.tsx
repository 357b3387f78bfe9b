// A member's share dialog: what the role allows, who else has access, and
// leaving.
import { useApp, useI18n } from '../../app/AppRoot';
import type { ShareState } from '../../sharing/share-state';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { PeopleSection } from './PeopleSection';
import { leaveButtonId } from './ShareConfirm';
import { formKey, ownerOf } from './share-dialog-model';
import { closeOverlay, patchShareOverlay } from './share-overlay';

export function MemberShareDialog({ state }: { readonly state: ShareState }) {
  const app = useApp();
  const { t, tt, U, has } = useI18n();
  const owner = ownerOf(state);
  const ownerName = U(owner?.name ?? '');
  const note = state.role === 'viewer'
    ? <Callout tone="neutral" icon="tool.show" title={tt('share.readOnly')}>{t('share.viewerNote', { owner: ownerName })}</Callout>
    : <Callout tone="info" icon="act.edit">{tt(`share.x.editorNote.${state.entity}`)}</Callout>;
  return (
    <Dialog icon="nav.sharing" size="md" bar title={<>{t('share.x.title', { title: U(state.title) })}</>}
      desc={<>{t(formKey(has, 'share.x.sharedBy', state.entity, owner?.gender ?? null), { person: ownerName })}</>}
      onClose={() => closeOverlay(app)}
      body={<div className="share-dialog col col--16">{note}<PeopleSection state={state} roleMenu={null} /></div>}
      footer={(
        <FormActions
          start={<Button variant="danger-subtle" icon="act.leave" id={leaveButtonId} label={tt('share.x.leave')} act="shareConfirm" arg={`leave:${state.entityId}`}
            onClick={() => patchShareOverlay(app, { confirm: `leave:${state.entityId}` })} />}
          primary={<Button variant="primary" label={tt('common.done')} act="closeOverlay" onClick={() => closeOverlay(app)} />} />
      )} />
  );
}
