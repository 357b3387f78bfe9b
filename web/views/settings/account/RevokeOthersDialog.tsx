// Signing out every device but this one. The sentence lists the devices the
// list shows; the toast counts what the server says it signed out.
import { useState } from 'react';
import { useI18n } from '../../../app/AppRoot';
import { describeSession, sessionDeviceText } from '../../../accounts/session-description';
import { ConfirmDialog } from '../../../ui/kit/ConfirmDialog';
import { closeOverlayOf, SESSIONS_FOOT_BUTTON, useAccountStore, useClearedWithoutTarget, useLoadedOnOpen, type AccountDialogProps } from './account-overlay';

export function RevokeOthersDialog({ app, focus }: AccountDialogProps) {
  const { tt, ltr, listAnd, msgToText } = useI18n();
  const { store, state } = useAccountStore(app);
  const [failed, setFailed] = useState(false);
  const listing = state.sessions;
  useLoadedOnOpen(listing.status === 'loading', store.loadSessions);
  const others = listing.status === 'ready' ? listing.items.filter((s) => !s.current) : [];
  useClearedWithoutTarget(app, 'revokeAll', listing.status !== 'loading' && others.length === 0);
  if (others.length === 0) return null;
  // Each device name is isolated left to right, so that names keep their order inside Arabic text.
  const devices = msgToText(listAnd(others.map((s) => ltr(sessionDeviceText(describeSession(s).device, tt)))));
  const close = () => closeOverlayOf(app, 'revokeAll');
  const confirm = async () => {
    setFailed(false);
    const n = await store.revokeOthers();
    if (n === null) return setFailed(true);
    close();
    app.feedback.toast({ tone: 'success', key: 'acct.x.revokedAll', params: { n } });
  };
  return (
    <ConfirmDialog size="md" title="acct.x.revokeAllTitle" desc="acct.x.revokeAllDesc" icon="acct.devices"
      consequences={[{ text: 'acct.x.revokeAllLost', params: { devices } }, { text: 'acct.x.revokeAllKept', kept: true }, { text: 'acct.x.revokeKept', kept: true }]}
      confirmLabel="acct.x.revokeAllBtn" confirmParams={{ n: others.length }} confirmAct="revokeAll" busy={state.busy} error={failed ? 'admin.err.generic' : undefined}
      focus={focus} focusAfter={SESSIONS_FOOT_BUTTON} onConfirm={() => void confirm()} onCancel={close} />
  );
}
