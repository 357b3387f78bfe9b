// The full unlock form of the main window and task windows: counts tries,
// shows the wait, and unlocks every window through the lock controller.
import { useEffect, useRef, useState } from 'react';
import type { AppContainer } from '../../app/app';
import { useApp, useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import type { PinVerifyOutcome } from '../../lock/pin-kit';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { lockOf, waitSecondsLeft } from '../settings/security/lock-hooks';
import { openSettingsSection } from '../settings/settings-actions';
import { PinField } from '../settings/security/PinField';

export type UnlockMessage = { readonly kind: 'left'; readonly n: number } | { readonly kind: 'incorrect' | 'rule' | 'failed' } | null;

/** What a check that did not unlock leaves on the form. */
export function unlockMessageOf(outcome: PinVerifyOutcome): UnlockMessage {
  if (outcome.outcome === 'wrong') {
    const n = outcome.triesLeftBeforeWait;
    return n >= 1 && n <= 3 ? { kind: 'left', n } : n === 0 ? null : { kind: 'incorrect' };
  }
  if (outcome.outcome === 'format') return { kind: 'rule' };
  return outcome.outcome === 'waiting' ? null : { kind: 'failed' };
}

function waitLeft(app: AppContainer): number {
  return lockOf(app).get().lock.state === 'locked-waiting' ? waitSecondsLeft(app) : 0;
}

function focusHeading(): void {
  const heading = document.querySelector<HTMLElement>('main h1, .ws-list h1, h1');
  if (!heading) return;
  if (!heading.hasAttribute('tabindex')) heading.setAttribute('tabindex', '-1');
  heading.focus();
}

export function UnlockDialog({ then }: { readonly then?: unknown }) {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const field = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [notSaved, setNotSaved] = useState(false);
  const [message, setMessage] = useState<UnlockMessage>(null);
  const [wait, setWait] = useState(() => waitLeft(app));
  const waiting = wait > 0;
  const close = () => app.ui.patch({ overlay: null });

  useEffect(() => {
    if (!waiting) return;
    const id = setTimeout(() => {
      const left = waitLeft(app);
      setWait(left);
      if (left <= 0) {
        setMessage(null);
        field.current?.focus();
      }
    }, 1000);
    return () => clearTimeout(id);
  }, [app, waiting, wait]);

  const submit = async () => {
    if (busy || waiting || notSaved) return;
    const pin = field.current?.value ?? '';
    if (field.current) field.current.value = '';
    setBusy(true);
    try {
      const lock = lockOf(app);
      const outcome = await lock.verifyPin(pin);
      if (outcome.outcome === 'correct') {
        lock.unlock(outcome.proof);
        app.ui.patch({ overlay: then !== null && typeof then === 'object' ? (then as never) : null });
        app.feedback.toast({ key: 'lock.unlockedToast', tone: 'info', icon: 'sec.unlock' });
        focusHeading();
        return;
      }
      if (outcome.outcome === 'wrong' && outcome.triesLeftBeforeWait === 0) setWait(waitLeft(app));
      if (outcome.outcome === 'waiting') setWait(outcome.waitRemainingSec);
      if (outcome.outcome === 'not-saved') setNotSaved(true);
      setMessage(unlockMessageOf(outcome));
    } catch {
      setMessage({ kind: 'failed' });
    } finally {
      setBusy(false);
      field.current?.focus();
    }
  };

  const rule = tt('lock.pinRule', { pinMin: K.pinMin, pinMax: K.pinMax });
  const error = waiting ? tt('lock.tooMany', { time: fmt.clock(wait) })
    : message === null ? undefined
    : message.kind === 'left' ? tt('lock.wrongPin', { n: message.n })
    : message.kind === 'incorrect' ? tt('pin.err.incorrect')
    : message.kind === 'rule' ? rule : tt('admin.err.generic');
  const openSecurity = () => openSettingsSection(app, 'security');
  return (
    <Dialog title="lock.unlockTitle" desc="lock.unlockDesc" icon="sec.lock" size="sm" busy={busy} onSubmit={() => void submit()} onClose={close}
      footer={<FormActions
        start={<Button size="sm" variant="link" label={tt('lock.forgot')} act="go" arg="settings:security" onClick={openSecurity} />}
        secondary={<Button label={tt('common.cancel')} act="closeOverlay" disabled={busy} onClick={close} />}
        primary={<Button label={tt('lock.unlock')} variant="primary" act="confirmUnlock" busy={busy} disabled={waiting || notSaved} onClick={() => void submit()} />} />}>
      <div onInput={() => {
        if (!notSaved && (field.current?.value ?? '') !== '') setMessage(null);
      }}>
        <PinField name="unlock" label={tt('lock.pin')} inputRef={field} hint error={error} disabled={busy || waiting || notSaved} autofocus />
      </div>
      <Callout tone="neutral" icon="sec.security">{tt('lock.caveat')}</Callout>
    </Dialog>
  );
}
