// The quit confirmation over the quit service: what would be lost by quitting
// now (changes waiting for sync, failed saves, idle timer minutes), with the
// service's own alternative (sync now, retry) beside "Quit anyway".
import { useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../app/AppRoot';
import type { QuitCoordinator } from '../app/lifecycle/quit-coordinator';
import { Icon } from '../ui/icon';
import { ConfirmDialog } from '../ui/kit/ConfirmDialog';

function Notice({ tone, title, body }: { readonly tone: 'warning' | 'danger'; readonly title: string; readonly body?: string }) {
  return (
    <div className={`callout callout--${tone}`} role="status">
      <Icon name="fb.warning" />
      <div>
        <div className="callout__title">{title}</div>
        {body ? <div>{body}</div> : null}
      </div>
    </div>
  );
}

function QuitConfirm({ quit }: { readonly quit: Pick<QuitCoordinator, 'store' | 'cancel' | 'resolve' | 'confirmQuit'> }) {
  const { tt } = useI18n();
  const state = useSyncExternalStore(quit.store.subscribe, quit.store.getState);
  const record = state.dialog;
  if (!record) return null;
  const notices = (
    <>
      {record.pending > 0 ? <Notice tone="warning" title={tt('sync.pendingN', { n: record.pending })} body={tt('sync.pendingBody')} /> : null}
      {record.failed > 0 ? <Notice tone="danger" title={tt('save.failedCount', { n: record.failed })} /> : null}
    </>
  );
  return (
    <ConfirmDialog
      title="os.quit" tone="info" icon="fb.warning" confirmLabel="os.quitAnyway"
      busy={state.busy} error={state.error ? 'admin.err.generic' : undefined}
      notice={record.pending > 0 || record.failed > 0 ? <div className="quit-dialog__notices">{notices}</div> : undefined}
      body={record.idleMinutes > 0 ? <p>{tt('timer.idleQuitLine', { n: record.idleMinutes, min: record.idleMinutes })}</p> : undefined}
      alternative={record.first ?? undefined}
      onAlternative={() => void quit.resolve()}
      onConfirm={() => void quit.confirmQuit()}
      onCancel={() => quit.cancel()}
    />
  );
}

/** Nothing without a quit service (windows other than main) or without a pending dialog. */
export function QuitDialog() {
  const quit = useApp().services.quit;
  return quit ? <QuitConfirm quit={quit} /> : null;
}
