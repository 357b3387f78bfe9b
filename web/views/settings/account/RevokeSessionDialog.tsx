// Signing out one other device, named by the overlay's argument. A session
// that is gone, or is this device's own, shows no dialog.
import { useState } from 'react';
import { useI18n } from '../../../app/AppRoot';
import { describeSession, sessionDeviceText } from '../../../accounts/session-description';
import { ConfirmDialog } from '../../../ui/kit/ConfirmDialog';
import { closeOverlayOf, SESSIONS_FOOT_BUTTON, useAccountStore, useClearedWithoutTarget, useLoadedOnOpen, type AccountDialogProps } from './account-overlay';

export function RevokeSessionDialog({ app, focus, id }: AccountDialogProps & { readonly id: string | null }) {
  const { t, tt, ltr } = useI18n();
  const { store, state } = useAccountStore(app);
  const [failed, setFailed] = useState(false);
  const listing = state.sessions;
  useLoadedOnOpen(listing.status === 'loading', store.loadSessions);
  const target = listing.status === 'ready' ? (listing.items.find((s) => s.id === id && !s.current) ?? null) : null;
  useClearedWithoutTarget(app, 'revokeSession', listing.status !== 'loading' && target === null);
  if (!target) return null;
  const device = sessionDeviceText(describeSession(target).device, tt);
  const close = () => closeOverlayOf(app, 'revokeSession');
  const confirm = async () => {
    setFailed(false);
    if (!(await store.revokeSession(target.id))) return setFailed(true);
    close();
    app.feedback.toast({ tone: 'success', key: 'acct.x.revoked', params: { device } });
  };
  return (
    <ConfirmDialog title={<>{t('acct.x.revokeTitle', { device: ltr(device) })}</>} desc="acct.x.revokeDesc" icon="acct.devices"
      consequences={[{ text: 'acct.x.revokeLost' }, { text: 'acct.x.revokeKept', kept: true }]}
      confirmLabel="acct.x.signOutDevice" confirmAct="revokeSession" busy={state.busy} error={failed ? 'admin.err.generic' : undefined}
      focus={focus} focusAfter={SESSIONS_FOOT_BUTTON} onConfirm={() => void confirm()} onCancel={close} />
  );
}
