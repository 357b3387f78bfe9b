// The PIN dialog in its four modes: set, change, remove, and remove one lock.
// Digits live only in the fields; a closed dialog drops them.
import { useEffect, useRef, useState } from 'react';
import type { AppContainer } from '../../../app/app';
import { useApp, useI18n } from '../../../app/AppRoot';
import { K } from '../../../core/k';
import type { PinViewOutcome } from '../../../lock/pin-actions';
import { Callout } from '../../../ui/feedback/Banner';
import { Button } from '../../../ui/kit/Button';
import { ConfirmDialog } from '../../../ui/kit/ConfirmDialog';
import { Dialog } from '../../../ui/kit/Dialog';
import { FormActions } from '../../../ui/kit/FormActions';
import { usePinActions, waitSecondsLeft } from './lock-hooks';
import { currentPinError, focusAfter, type PinMode } from './pin-dialog-text';
import { PinField } from './PinField';
import type { LockedItem } from './security-model';

const successToast: Readonly<Record<string, string>> = {
  set: 'pin.toast.set', changed: 'pin.toast.changed', removed: 'pin.toast.removed', 'lock-removed': 'pin.toast.lockRemoved',
};


/** The wait's seconds, ticking each second while a wait is shown. */
function useWait(app: AppContainer, onOver: () => void) {
  const [seconds, setSeconds] = useState(() => waitSecondsLeft(app));
  useEffect(() => {
    if (seconds <= 0) return;
    const id = setTimeout(() => {
      const next = waitSecondsLeft(app);
      setSeconds(next);
      if (next <= 0) onOver();
    }, 1000);
    return () => clearTimeout(id);
  }, [app, seconds, onOver]);
  return [seconds, setSeconds] as const;
}

export function PinDialog({ mode, item, lockedCount }: { readonly mode: PinMode; readonly item?: LockedItem; readonly lockedCount: number }) {
  const app = useApp();
  const { t, tt, fmt } = useI18n();
  const actions = usePinActions(app);
  const current = useRef<HTMLInputElement>(null);
  const next = useRef<HTMLInputElement>(null);
  const confirm = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [notSaved, setNotSaved] = useState(false);
  const [outcome, setOutcome] = useState<PinViewOutcome | null>(null);
  const [wait, setWait] = useWait(app, () => {
    setOutcome(null);
    (mode === 'set' ? next : current).current?.focus();
  });
  const close = () => app.ui.patch({ overlay: null });
  const waiting = wait > 0;
  const blocked = busy || waiting || notSaved;

  const submit = async () => {
    if (blocked) return;
    const currentPin = current.current?.value ?? '';
    const nextPin = next.current?.value ?? '';
    const confirmPin = confirm.current?.value ?? '';
    if (current.current) current.current.value = '';
    setBusy(true);
    const out = mode === 'set' ? await actions.set(nextPin, confirmPin)
      : mode === 'change' ? await actions.change(currentPin, nextPin, confirmPin)
      : mode === 'remove' ? await actions.remove(currentPin)
      : await actions.removeLock(item?.id ?? '', currentPin);
    setBusy(false);
    const toast = successToast[out.outcome];
    if (toast) {
      close();
      app.feedback.toast({ key: toast, tone: 'success' });
      return;
    }
    if (out.outcome === 'wrong') setWait(waitSecondsLeft(app));
    if (out.outcome === 'waiting') setWait(out.waitRemainingSec);
    if (out.outcome === 'not-saved') setNotSaved(true);
    setOutcome(out);
    const target = focusAfter(out, mode);
    (target === 'confirm' ? confirm : target === 'next' ? next : current).current?.focus();
  };

  const errorText = currentPinError(outcome, mode, waiting ? fmt.clock(wait) : null);
  const errorOf = (text: typeof errorText) =>
    text === null ? undefined : tt(text.key, text.key === 'lock.pinRule' ? { pinMin: K.pinMin, pinMax: K.pinMax } : text.params);
  const nextError = outcome?.outcome === 'format' ? tt('lock.pinRule', { pinMin: K.pinMin, pinMax: K.pinMax }) : undefined;
  const confirmError = outcome?.outcome === 'mismatch' ? tt('pin.err.mismatch') : undefined;
  const currentField = (label: string) => (
    <PinField name="current" label={label} inputRef={current} error={errorOf(errorText)} disabled={busy || waiting || notSaved} autofocus />
  );

  if (mode === 'remove') {
    return (
      <ConfirmDialog title="pin.remove.title" desc="pin.remove.desc" icon="sec.unlock" size="md" confirmLabel="pin.removeBtnConfirm"
        confirmAct="cfgPin" confirmArg="removed" busy={busy} confirmDisabled={waiting || notSaved}
        consequences={[
          { text: 'pin.remove.lostVisible', params: { count: lockedCount } },
          { text: 'pin.remove.lostLocks' },
          { text: 'pin.remove.kept', kept: true },
        ]}
        start={<Button size="sm" variant="tertiary" label={tt('lock.forgot')} disabled={busy} act="cfgDialog" arg="pinForgot"
          onClick={() => app.ui.patch({ overlay: { type: 'pinForgot' } })} />}
        body={currentField(tt('pin.currentPin'))}
        onConfirm={() => void submit()} onCancel={close} />
    );
  }
  const head = mode === 'set' ? { icon: 'sec.lock', size: 'sm' as const, title: 'pin.setTitle', desc: t('pin.setDesc'), primary: 'pin.set' }
    : mode === 'change' ? { icon: 'sec.lock', size: 'sm' as const, title: 'pin.changeTitle', desc: undefined, primary: 'pin.change' }
    : { icon: 'sec.unlock', size: 'md' as const, title: t('pin.removeLockTitle', { name: item?.name ?? '' }),
      desc: t(item?.kind === 'project' ? 'pin.removeLockBody.project' : 'pin.removeLockBody.list', { name: item?.name ?? '' }),
      primary: null };
  const primaryLabel = head.primary ? tt(head.primary) : tt('lock.removeLock').replace(/[…]$/u, '');
  return (
    <Dialog title={head.title} desc={head.desc} icon={head.icon} size={head.size} busy={busy} onSubmit={() => void submit()} onClose={close}
      footer={<FormActions
        secondary={<Button label={tt('common.cancel')} disabled={busy} act="closeOverlay" attrs={{ 'data-autofocus': '' }} onClick={close} />}
        primary={<Button label={primaryLabel} variant="primary" busy={busy} disabled={blocked} act="cfgPin"
          arg={mode === 'set' ? 'set' : mode === 'change' ? 'changed' : 'lockRemoved'} onClick={() => void submit()} />} />}>
      {mode === 'change' ? currentField(tt('pin.currentPin')) : null}
      {mode === 'removeLock' ? currentField(tt('lock.pin')) : null}
      {mode === 'set' || mode === 'change' ? (
        <PinField name="new" label={tt('lock.newPin')} inputRef={next} hint disabled={busy}
          error={mode === 'set' ? (errorOf(errorText) ?? nextError) : nextError} autofocus={mode === 'set'} />
      ) : null}
      {mode === 'set' || mode === 'change' ? (
        <PinField name="confirm" label={tt(mode === 'set' ? 'lock.confirmPin' : 'pin.confirmNewPin')} inputRef={confirm} disabled={busy} error={confirmError} />
      ) : null}
      {mode === 'set' ? <Callout tone="neutral" icon="sec.security">{tt('pin.caveatShort')}</Callout> : null}
    </Dialog>
  );
}
