// The small PIN dialogs of the sticky list and compact windows: one check,
// one message, and the window decides what a correct PIN opens.
import { useRef, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import type { PinVerifyOutcome } from '../../lock/pin-kit';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { lockOf } from '../settings/security/lock-hooks';
import { PinField } from '../settings/security/PinField';

type Tt = (key: string, params?: Readonly<Record<string, string | number>>) => string;

/** The message a check that did not unlock leaves under the field. */
export function smallUnlockError(outcome: PinVerifyOutcome | null, tt: Tt, minutes: (n: number) => string): string {
  if (outcome?.outcome === 'wrong') return tt('lock.wrongPin', { n: outcome.triesLeftBeforeWait });
  if (outcome?.outcome === 'waiting') return tt('lock.tooMany', { time: minutes(Math.ceil(outcome.waitRemainingSec / 60)) });
  if (outcome?.outcome === 'format') return tt('lock.pinRule', { pinMin: K.pinMin, pinMax: K.pinMax });
  return tt('admin.err.generic');
}

export type SmallUnlockProps = {
  readonly focus?: boolean;
  readonly onClose: () => void;
  /** Called after a correct PIN unlocked every window; closes by default. */
  readonly onUnlocked?: () => void;
};

function SmallUnlockDialog({ focus = true, onClose, onUnlocked = onClose }: SmallUnlockProps) {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const field = useRef<HTMLInputElement>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const submit = async () => {
    if (busy) return;
    setBusy(true);
    try {
      const lock = lockOf(app);
      const outcome = await lock.verifyPin(field.current?.value ?? '');
      if (outcome.outcome === 'correct') {
        lock.unlock(outcome.proof);
        onUnlocked();
        return;
      }
      setError(smallUnlockError(outcome, tt, fmt.dur));
    } catch {
      setError(smallUnlockError(null, tt, fmt.dur));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog title="lock.unlockTitle" desc="lock.unlockDesc" icon="sec.lock" size="sm" busy={busy} focus={focus} onSubmit={() => void submit()} onClose={onClose}
      footer={<FormActions
        secondary={<Button label={tt('common.cancel')} act="closeOverlay" disabled={busy} onClick={onClose} />}
        primary={<Button label={tt('lock.unlock')} variant="primary" act="confirmUnlock" busy={busy} onClick={() => void submit()} />} />}>
      <PinField name="unlock" label={tt('lock.pin')} inputRef={field} hint error={error} disabled={busy} autofocus={focus} />
    </Dialog>
  );
}

export const StickyUnlockDialog = (p: Omit<SmallUnlockProps, 'onUnlocked'>) => <SmallUnlockDialog {...p} />;
export const CompactUnlockDialog = (p: SmallUnlockProps) => <SmallUnlockDialog {...p} />;
