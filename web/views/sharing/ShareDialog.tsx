// The share dialog of one list or project: which dialog the share's state
// calls for, the role menu beside its control, and a confirmation on top.
import { useApp } from '../../app/AppRoot';
import { useUiState } from '../../ui/shell/app-hooks';
import { leaveRouteOf } from './after-leave';
import { MemberShareDialog } from './MemberShareDialog';
import { NeedsAccountDialog } from './NeedsAccountDialog';
import { NotSharedDialog } from './NotSharedDialog';
import { OwnerShareDialog } from './OwnerShareDialog';
import { RoleMenu } from './RoleMenu';
import { ShareConfirm } from './ShareConfirm';
import { ShareErrorDialog } from './ShareErrorDialog';
import { parseConfirmArg, shareDialogKind } from './share-dialog-model';
import { closeOverlay, patchShareOverlay, type ShareOverlay } from './share-overlay';
import { useLocalRoot, useShareView } from './use-sharing';

export function ShareDialog({ overlay }: { readonly overlay: ShareOverlay }) {
  const app = useApp();
  const source = useUiState(app).source;
  const root = useLocalRoot(app, overlay.arg);
  const view = useShareView(app, overlay.arg, source !== 'device');
  const kind = shareDialogKind(source, view);
  const title = root?.title ?? (view?.status === 'ready' ? view.state.title : '');
  switch (kind) {
    case 'wait': return null;
    case 'needsAccount': return <NeedsAccountDialog title={title} />;
    case 'notShared': return <NotSharedDialog entityId={overlay.arg} kind={root?.kind ?? (view?.status === 'ready' ? view.state.entity : 'list')} title={title} />;
    case 'error': return <ShareErrorDialog />;
  }
  if (view?.status !== 'ready') return null;
  const state = view.state;
  const confirm = parseConfirmArg(overlay.confirm);
  return (
    <>
      {kind === 'owner' ? <OwnerShareDialog state={state} overlay={overlay} /> : <MemberShareDialog state={state} />}
      {kind === 'owner' && overlay.roleMenu ? <RoleMenu state={state} who={overlay.roleMenu} /> : null}
      {confirm ? (
        <ShareConfirm state={state} confirm={confirm} child
          onCancel={() => patchShareOverlay(app, { confirm: null })}
          onDone={(left) => {
            if (!left) return patchShareOverlay(app, { confirm: null });
            leaveRouteOf(app, state.entityId);
            closeOverlay(app);
          }} />
      ) : null}
    </>
  );
}
