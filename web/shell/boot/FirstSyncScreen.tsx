// The main window during an online source's first sync: the data on its way,
// offline with a retry countdown, or a failed sync with its details.
import { useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { FirstSyncView } from '../../app/boot/first-sync';
import { createRetryCountdown } from '../../app/boot/retry-countdown';
import { Button } from '../../ui/kit/Button';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { BootFrame } from '../crash/BootFrame';
import { BootCard, BootDetails, BootProgress, bootTime } from './boot-parts';

/** What the screen asks of the sync service. */
export type FirstSyncGate = {
  /** Already translated: "Nivora Online" or "Server “…”". */
  readonly sourceName: string;
  readonly failures: number;
  /** network, http, parse or another cause of the last failure. */
  readonly cause: string | null;
  readonly lastTryAt: string | null;
  continueWithoutWaiting(): void;
  /** Runs a sync; true when it succeeded. */
  syncNow(): Promise<boolean>;
};

const codeOfCause: Readonly<Record<string, string>> = { network: 'sync_timeout', http: 'sync_http_error', parse: 'sync_bad_response' };
export const syncFailureCode = (cause: string | null): string => (cause && codeOfCause[cause]) || 'sync_failed';

function SwitchSource() {
  const app = useApp();
  const { tt } = useI18n();
  return <Button variant="link" label={tt('boot.switchSource')} onClick={() => app.router.navigate({ view: 'settings', section: 'data' })} />;
}

function FirstSyncPanel({ view, gate }: { readonly view: FirstSyncView; readonly gate: FirstSyncGate }) {
  const { tt } = useI18n();
  const title = tt('boot.firstSync.title', { name: gate.sourceName });
  const status = view.slow ? tt('boot.slow') : view.ratio === null ? tt('boot.counting') : title;
  return (
    <BootCard icon="sync.syncing" title={title} body={tt(view.slow ? 'boot.slow' : 'boot.firstSync.body')}>
      <p className="sr-only" role="status">{status}</p>
      {view.ratio === null
        ? <ProgressBar tone="indeterminate" label={tt('boot.counting')} />
        : <BootProgress done={view.done} total={view.total} ratio={view.ratio} />}
      {view.slow ? (
        <div className="ext-actions">
          <Button variant="primary" label={tt('boot.continue')} onClick={() => gate.continueWithoutWaiting()} />
          <p className="t-caption">{tt('boot.continueHint')}</p>
        </div>
      ) : null}
      <div className="ext-foot"><SwitchSource /></div>
    </BootCard>
  );
}

function OfflinePanel({ gate }: { readonly gate: FirstSyncGate }) {
  const app = useApp();
  const { tt } = useI18n();
  const countdown = useMemo(
    () => createRetryCountdown({ clock: app.platform.clock, probe: () => gate.syncNow(), firstAttempt: Math.max(0, gate.failures - 1) }),
    [app, gate],
  );
  useEffect(() => () => countdown.dispose(), [countdown]);
  const state = useSyncExternalStore(countdown.subscribe, countdown.get);
  const primary = useRef<HTMLDivElement>(null);
  useEffect(() => primary.current?.querySelector<HTMLElement>('.btn--primary')?.focus(), []);
  return (
    <BootCard icon="sync.offline" tone="warning" alert title={tt('boot.offline.title')} body={tt('boot.offline.body')}>
      <p className="ext-waiting">{tt('boot.retryIn', { n: state.secondsLeft })}</p>
      <p className="sr-only" role="status">{state.announce ? tt(state.announce) : ''}</p>
      <div className="ext-actions" ref={primary}>
        <Button variant="primary" label={tt('crash.web.tryNow')} busy={state.phase === 'trying'} onClick={() => void countdown.tryNow()} />
        <Button label={tt('boot.continue')} onClick={() => gate.continueWithoutWaiting()} />
      </div>
      <div className="ext-foot"><SwitchSource /></div>
    </BootCard>
  );
}

function BootFailedPanel({ gate }: { readonly gate: FirstSyncGate }) {
  const { tt } = useI18n();
  const primary = useRef<HTMLDivElement>(null);
  useEffect(() => primary.current?.querySelector<HTMLElement>('.btn--primary')?.focus(), []);
  const retry = () => void gate.syncNow().catch((error: unknown) => console.error('[boot] the first sync could not be restarted', error));
  return (
    <BootCard icon="sync.error" tone="danger" alert title={tt('boot.failed.title')} body={tt('boot.failed.body', { name: gate.sourceName })}>
      <div className="ext-actions" ref={primary}>
        <Button variant="primary" icon="act.retry" label={tt('common.retry')} onClick={retry} />
        <SwitchSource />
      </div>
      <BootDetails rows={[{ label: 'ext.err.code', value: syncFailureCode(gate.cause) }, { label: 'ext.err.time', value: bootTime(gate.lastTryAt) }]} />
    </BootCard>
  );
}

export function FirstSyncScreen({ view, gate }: { readonly view: FirstSyncView; readonly gate: FirstSyncGate }) {
  if (view.panel === null) return null;
  return (
    <BootFrame>
      {view.panel === 'sync' ? <FirstSyncPanel view={view} gate={gate} /> : null}
      {view.panel === 'offline' ? <OfflinePanel gate={gate} /> : null}
      {view.panel === 'failed' ? <BootFailedPanel gate={gate} /> : null}
    </BootFrame>
  );
}
