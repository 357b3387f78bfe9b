// The main window while a 1.x import or a backup restore runs: its progress
// with a cancel, or its failure with a retry, the details and a way back to
// where it started (the wizard or the shell), so a file refused for good is
// no dead end.
import { useEffect, useRef, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { Button } from '../../ui/kit/Button';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { BootFrame } from '../crash/BootFrame';
import { BootCard, BootDetails, BootProgress, bootTime } from './boot-parts';

export type ImportRunView = {
  readonly phase: 'running' | 'failed' | 'canceled' | 'completed';
  readonly file: string;
  readonly done: number;
  readonly total: number;
  readonly ratio: number | null;
  readonly failure: { readonly code: string; readonly at: string } | null;
};

export type ImportController = {
  get(): ImportRunView;
  subscribe(listener: () => void): () => void;
  reset(): void;
  start(): Promise<unknown>;
  cancel(): void;
};

const MAX_BACKUP_BYTES = K.serverRestoreBodyMaxMb * 1_048_576;

function ImportFailedPanel({ controller, failure, onBack }: {
  readonly controller: ImportController;
  readonly failure: NonNullable<ImportRunView['failure']>;
  readonly onBack: () => void;
}) {
  const { tt, fmt } = useI18n();
  const primary = useRef<HTMLDivElement>(null);
  useEffect(() => primary.current?.querySelector<HTMLElement>('.btn--primary')?.focus(), []);
  const retry = () => {
    controller.reset();
    void controller.start().catch((error: unknown) => console.error('[import] the import could not start', error));
  };
  const body = failure.code === 'too_large' ? tt('backup.tooLarge', { max: fmt.size(MAX_BACKUP_BYTES) }) : tt('backup.restoreFailed');
  return (
    <BootCard icon="fb.error" tone="danger" alert title={tt('boot.importFailed.title')} body={body}>
      <div className="ext-actions" ref={primary}>
        <Button variant="primary" icon="act.retry" label={tt('common.retry')} act="importRetry" onClick={retry} />
        <Button label={tt('common.back')} act="importBack" onClick={onBack} />
      </div>
      <BootDetails rows={[{ label: 'ext.err.code', value: failure.code }, { label: 'ext.err.time', value: bootTime(failure.at) }]} />
    </BootCard>
  );
}

function ImportProgressPanel({ controller, view }: { readonly controller: ImportController; readonly view: ImportRunView }) {
  const { tt } = useI18n();
  return (
    <BootCard icon="tool.import" title={tt('boot.import.title')}>
      <p className="sr-only" role="status">{tt('boot.import.title')}</p>
      {/* The file name is isolated left to right inside the sentence. */}
      <p className="ext-card__sub">{tt('boot.import.file', { file: `\u2066${view.file}\u2069` })}</p>
      {/* A job that counts nothing (the 1.x import) shows the bar alone, not "0 of 0". */}
      {view.total === 0 && view.ratio === null
        ? <div className="boot-progress"><ProgressBar label={tt('boot.import.title')} /></div>
        : <BootProgress done={view.done} total={view.total} ratio={view.ratio} messageKey="boot.import.progress" />}
      <p className="t-caption">{tt('boot.import.note')}</p>
      <div className="ext-actions">
        <Button label={tt('common.cancel')} onClick={() => controller.cancel()} />
      </div>
    </BootCard>
  );
}

export function ImportBootScreen({ controller, onCanceled, onCompleted }: {
  readonly controller: ImportController;
  readonly onCanceled: () => void;
  readonly onCompleted: () => void;
}) {
  const app = useApp();
  const view = useSyncExternalStore(controller.subscribe, controller.get);
  useEffect(() => {
    if (view.phase === 'canceled') {
      app.feedback.toast({ tone: 'info', key: 'boot.importCanceled' });
      onCanceled();
    } else if (view.phase === 'completed') onCompleted();
  }, [app, view.phase, onCanceled, onCompleted]);
  if (view.phase === 'canceled' || view.phase === 'completed') return null;
  return (
    <BootFrame>
      {view.phase === 'failed' && view.failure
        ? <ImportFailedPanel controller={controller} failure={view.failure} onBack={onCanceled} />
        : <ImportProgressPanel controller={controller} view={view} />}
    </BootFrame>
  );
}
