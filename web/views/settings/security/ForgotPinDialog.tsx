// Resetting a forgotten PIN: it removes every lock with it, so no one at this
// device can reset the PIN to read what was locked.
import { useState } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import { Callout } from '../../../ui/feedback/Banner';
import { ConfirmDialog } from '../../../ui/kit/ConfirmDialog';
import { usePinActions } from './lock-hooks';
import type { LockedItem } from './security-model';

export function quotedNames(items: readonly LockedItem[], lang: 'en' | 'ar', join: (names: readonly string[]) => string): string {
  const [open, close] = lang === 'ar' ? ['«', '»'] : ['“', '”'];
  return join(items.map((i) => `${open}${i.name}${close}`));
}

export function ForgotPinDialog({ items }: { readonly items: readonly LockedItem[] }) {
  const app = useApp();
  const { tt, lang } = useI18n();
  const actions = usePinActions(app);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const close = () => app.ui.patch({ overlay: null });
  const names = quotedNames(items, lang, (list) => new Intl.ListFormat(lang, { type: 'conjunction' }).format(list));
  const confirm = async () => {
    if (busy) return;
    setBusy(true);
    const out = await actions.forgot(true);
    setBusy(false);
    if (out.outcome === 'reset') {
      close();
      app.feedback.toast({ key: 'pin.toast.reset', tone: 'success' });
    } else setFailed(true);
  };
  return (
    <ConfirmDialog title="pin.forgot.title" desc="pin.forgot.desc" icon="sec.lock" size="md" confirmLabel="pin.forgot.btn"
      confirmAct="cfgPin" confirmArg="reset" busy={busy} error={failed ? tt('admin.err.generic') : undefined}
      consequences={[
        ...(items.length > 0 ? [{ text: 'pin.forgot.lostLocks', params: { names } }] : []),
        { text: 'pin.forgot.lostPin' },
        { text: 'pin.forgot.kept', kept: true },
      ]}
      notice={<Callout tone="neutral" icon="sec.security">{tt('pin.forgot.why')}</Callout>}
      onConfirm={() => void confirm()} onCancel={close} />
  );
}
