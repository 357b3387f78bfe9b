// Removing one passkey, named by the overlay's argument. A passkey that is no
// longer in the list shows no dialog: confirming must never remove another.
import { useState } from 'react';
import { useI18n } from '../../../app/AppRoot';
import { ConfirmDialog } from '../../../ui/kit/ConfirmDialog';
import { closeOverlayOf, rowButton, useAccountStore, useClearedWithoutTarget, useLoadedOnOpen, type AccountDialogProps } from './account-overlay';

export function RemovePasskeyDialog({ app, focus, id }: AccountDialogProps & { readonly id: string | null }) {
  const { t, ltr } = useI18n();
  const { store, state } = useAccountStore(app);
  const [failed, setFailed] = useState(false);
  const listing = state.passkeys;
  useLoadedOnOpen(listing.status === 'loading', store.load);
  const target = listing.status === 'ready' ? (listing.items.find((p) => p.id === id) ?? null) : null;
  useClearedWithoutTarget(app, 'passkeyRemove', listing.status !== 'loading' && target === null);
  if (!target) return null;
  const close = () => closeOverlayOf(app, 'passkeyRemove');
  const confirm = async () => {
    setFailed(false);
    if (await store.removePasskey(target.id)) close();
    else setFailed(true);
  };
  return (
    <ConfirmDialog title="acct.x.passkeyRemoveTitle" desc={<>{t('acct.x.passkeyRemoveDesc', { name: ltr(target.name ?? '') })}</>}
      consequences={[{ text: 'acct.x.passkeyRemoveLost' }, { text: 'acct.x.passkeyRemoveKept', kept: true }]}
      confirmLabel="acct.x.passkeyRemoveBtn" confirmAct="removePasskey" busy={state.busy} error={failed ? 'admin.err.generic' : undefined}
      focus={focus} focusAfter={rowButton('passkeys')} onConfirm={() => void confirm()} onCancel={close} />
  );
}
