// The owner's share dialog: invite, people with their roles, invite codes,
// and stopping the share.
import { useApp, useI18n } from '../../app/AppRoot';
import type { ShareState } from '../../sharing/share-state';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { CodesSection } from './CodesSection';
import { InviteForm } from './InviteForm';
import { PeopleSection } from './PeopleSection';
import { stopButtonId } from './ShareConfirm';
import { closeOverlay, patchShareOverlay, type ShareOverlay } from './share-overlay';

export function OwnerShareDialog({ state, overlay }: { readonly state: ShareState; readonly overlay: ShareOverlay }) {
  const app = useApp();
  const { t, tt, U } = useI18n();
  return (
    <Dialog icon="nav.sharing" size="lg" bar title={<>{t('share.x.title', { title: U(state.title) })}</>} desc={`share.x.sharedNote.${state.entity}`}
      onClose={() => closeOverlay(app)}
      body={(
        <div className="share-dialog col col--16">
          <InviteForm overlay={overlay} />
          <PeopleSection state={state} roleMenu={overlay.roleMenu ?? null} />
          <CodesSection state={state} overlay={overlay} />
        </div>
      )}
      footer={(
        <FormActions
          start={<Button variant="danger-subtle" id={stopButtonId} label={tt('share.x.stop')} act="shareConfirm" arg={`stop:${state.entityId}`}
            onClick={() => patchShareOverlay(app, { confirm: `stop:${state.entityId}`, roleMenu: null })} />}
          primary={<Button variant="primary" label={tt('common.done')} act="closeOverlay" onClick={() => closeOverlay(app)} />} />
      )} />
  );
}
