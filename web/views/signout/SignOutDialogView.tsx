// The sign-out dialog as drawn: what happens to this device's copy, the work
// that has not synced or could not be saved, and the ways out.
import { useI18n } from '../../app/AppRoot';
import type { SignOutChoice } from '../../accounts/sign-out/sign-out-flow';
import { Callout } from '../../ui/feedback/Banner';
import { Button } from '../../ui/kit/Button';
import { RadioGroup } from '../../ui/kit/ChoiceGroup';
import { ConfirmDialog } from '../../ui/kit/ConfirmDialog';

export type SignOutDialogViewProps = {
  readonly source: string;
  /** Null while the count cannot be read. */
  readonly pending: number | null;
  readonly failed: number | null;
  readonly offline: boolean;
  readonly choice: SignOutChoice;
  readonly busy: boolean;
  readonly syncing: boolean;
  readonly syncFailed: boolean;
  readonly signOutFailed: boolean;
  readonly retrying: boolean;
  readonly focus?: boolean;
  readonly keepIn: 'device' | 'browser';
  readonly onChoice: (choice: SignOutChoice) => void;
  readonly onConfirm: () => void;
  readonly onSyncFirst: () => void;
  readonly onRetryJournal: () => void;
  readonly onCancel: () => void;
};

function Notices(p: SignOutDialogViewProps) {
  const { t } = useI18n();
  const pending = p.pending ?? 0;
  return (
    <>
      {pending > 0 ? (
        <Callout tone="warning" title={t('signout.unsyncedTitle', { n: pending })}>
          {t(p.offline ? 'signout.offlineNote' : 'signout.unsyncedBody')}
        </Callout>
      ) : null}
      {p.failed === null || p.failed > 0 ? (
        <Callout tone="danger" role="alert"
          actions={<Button size="sm" label={t('common.retry')} busy={p.retrying} onClick={p.onRetryJournal} />}>
          {p.failed === null ? t('admin.err.generic') : t('save.failedCount', { n: p.failed })}
        </Callout>
      ) : null}
    </>
  );
}

function Choice(p: SignOutDialogViewProps) {
  const { t, tt } = useI18n();
  return (
    <div className="signout-choice">
    <RadioGroup layout="rich" label={tt('signout.desc')} value={p.choice} act="signOutChoice"
      onValueChange={(value) => {
        if (!p.busy && !p.syncing) p.onChoice(value === 'remove' ? 'remove' : 'keep');
      }}
      options={[
        { value: 'keep', label: t('signout.keep'), desc: t(p.keepIn === 'device' ? 'signout.keepHint' : 'signout.keepHintWeb') },
        { value: 'remove', label: t('signout.remove'), desc: t('signout.removeHintSrc', { source: p.source }) },
      ]} />
    </div>
  );
}

/** The reason "Sync, then sign out" cannot run, as a message key; none when it can. */
function syncFirstBlocked(p: SignOutDialogViewProps): string | undefined {
  if (p.offline) return 'signout.syncFirstOff';
  return p.pending === null || p.failed === null ? 'admin.err.generic' : undefined;
}

export function SignOutDialogView(p: SignOutDialogViewProps) {
  const { t } = useI18n();
  const pending = p.pending ?? 0;
  const unknown = p.pending === null || p.failed === null;
  const error = p.syncFailed ? 'sync.errorBodySrc' : p.signOutFailed ? 'admin.err.generic' : undefined;
  return (
    <ConfirmDialog
      title={t('signout.titleSrc', { source: p.source })} icon="fb.warning" desc="signout.desc" size="md"
      notice={<Notices {...p} />} choice={<Choice {...p} />}
      consequences={p.choice === 'remove' && pending > 0 ? [{ text: 'signout.removeLoss', params: { n: pending } }] : undefined}
      confirmLabel="signout.confirm" confirmAct="signOut" confirmDisabled={unknown || p.syncing}
      busy={p.busy} busyLabel="signout.signingOut" cancelStart
      alternative={pending > 0 ? 'signout.syncFirst' : undefined} alternativeAct="signOutSyncFirst"
      alternativeBusy={p.syncing} alternativeDisabledReason={syncFirstBlocked(p)}
      error={error} errorParams={p.syncFailed ? { source: p.source } : undefined}
      focus={p.focus} onConfirm={p.onConfirm} onAlternative={p.onSyncFirst} onCancel={p.onCancel} />
  );
}
