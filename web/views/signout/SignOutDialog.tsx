// The sign-out dialog with its state: the choice, the phase of a running
// sign-out or sync, the last error, and the counts read again on retry.
import { useMemo, useState } from 'react';
import type { AppContainer } from '../../app/app';
import { useApp, useI18n } from '../../app/AppRoot';
import { accountOriginOf } from '../../accounts/account-origin';
import { accountSourceName } from '../../accounts/account-source-name';
import type { UnsyncedWork } from '../../accounts/online/sign-out-notes';
import { countWindowWork, type SignOutDialogApp } from '../../accounts/sign-out/open-sign-out-dialog';
import { signOutFlow, syncThenSignOut, type SignOutChoice, type SignOutPort } from '../../accounts/sign-out/sign-out-flow';
import { signOutCounts } from '../../accounts/sign-out/sign-out-overlay';
import { signOutPortOf } from '../../accounts/sign-out/sign-out-port';
import { useUiState } from '../../ui/shell/app-hooks';
import { SignOutDialogView } from './SignOutDialogView';

type SyncNow = { syncNow(): Promise<{ readonly ok: boolean }> };
/** The window's sync service, once this window has one. */
type SignOutApp = AppContainer & { readonly sync?: SyncNow & NonNullable<SignOutDialogApp['sync']> };

type Phase = 'idle' | 'signingOut' | 'syncing';
type Failure = 'sync' | 'signOut' | null;

function portOf(app: SignOutApp): SignOutPort & SyncNow {
  const origin = accountOriginOf(app.platform.storage, app.source) ?? '';
  const port = signOutPortOf({ platform: app.platform, source: app.source, origin });
  // Without a sync service there is nothing to sync with: "Sync, then sign out" reports the failure.
  const sync = app.sync;
  return { ...port, syncNow: sync ? () => sync.syncNow() : async () => ({ ok: false }) };
}

export function SignOutDialog({ overlay }: { readonly overlay: { readonly pending?: unknown; readonly failed?: unknown } }) {
  const app: SignOutApp = useApp();
  const { tt } = useI18n();
  const ui = useUiState(app);
  const [counts, setCounts] = useState<UnsyncedWork>(() => signOutCounts(overlay, app.ui.get().pending ?? 0));
  const [choice, setChoice] = useState<SignOutChoice>('keep');
  const [phase, setPhase] = useState<Phase>('idle');
  const [error, setError] = useState<Failure>(null);
  const [retrying, setRetrying] = useState(false);
  const port = useMemo(() => portOf(app), [app]);
  const known = counts.pending !== null && counts.failed !== null;

  const run = (next: Phase, work: () => Promise<boolean>) => {
    if (phase !== 'idle' || !known) return;
    setPhase(next);
    setError(null);
    work().then(
      // Success ends in a restart; the dialog stays busy until then.
      (signedOut) => {
        if (signedOut) return;
        setPhase('idle');
        setError('sync');
      },
      () => {
        setPhase('idle');
        setError('signOut');
      },
    );
  };
  const retry = () => {
    if (retrying) return;
    setRetrying(true);
    countWindowWork(app).then(setCounts, () => setCounts((c) => ({ ...c, failed: null }))).finally(() => setRetrying(false));
  };
  return (
    <SignOutDialogView
      source={accountSourceName(app, app.source.kind, tt)} pending={counts.pending} failed={counts.failed}
      offline={ui.sync === 'offline'} choice={choice} busy={phase === 'signingOut'} syncing={phase === 'syncing'}
      syncFailed={error === 'sync'} signOutFailed={error === 'signOut'} retrying={retrying}
      keepIn={app.platform.capabilities.thisDeviceSource ? 'device' : 'browser'}
      onChoice={setChoice}
      onConfirm={() => run('signingOut', () => signOutFlow(choice, port).then(() => true))}
      onSyncFirst={() => run('syncing', () => syncThenSignOut(choice, port))}
      onRetryJournal={retry}
      onCancel={() => app.ui.patch({ overlay: null })} />
  );
}
