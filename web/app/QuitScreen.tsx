// A plain quit dialog over the window, drawn from the quit coordinator's
// store until the shell's own dialog replaces it.
import { useId, useSyncExternalStore } from 'react';
import { icons } from '../../assets/icons/icons';
import { useI18n } from './AppRoot';
import type { QuitCoordinator } from './quit-coordinator';

function Glyph({ name }: { name: keyof typeof icons }) {
  return <svg className="icon" viewBox="0 0 24 24" aria-hidden="true" dangerouslySetInnerHTML={{ __html: icons[name] }} />;
}

function Notice({ tone, title, body }: { tone: 'warning' | 'danger' | 'neutral'; title: string; body?: string }) {
  return (
    <div className={`callout callout--${tone}`} role="status">
      <Glyph name="fb.warning" />
      <div>
        <div className="callout__title">{title}</div>
        {body ? <div>{body}</div> : null}
      </div>
    </div>
  );
}

export function QuitScreen({ quit }: { quit: QuitCoordinator }) {
  const { tt } = useI18n();
  const state = useSyncExternalStore(quit.store.subscribe, quit.store.getState);
  const titleId = useId();
  const record = state.dialog;
  if (!record) return null;
  return (
    <>
      <div className="scrim" />
      <div className="layer">
        <section className="overlay dialog dialog--sm quit-dialog" role="alertdialog" aria-modal="true" aria-labelledby={titleId} aria-busy={state.busy}>
          <header className="dialog__header">
            <span className="dialog__icon"><Glyph name="fb.warning" /></span>
            <h2 id={titleId} className="dialog__title">{tt('os.quit')}</h2>
          </header>
          <div className="dialog__body">
            {record.pending > 0 ? <Notice tone="warning" title={tt('sync.pendingN', { n: record.pending })} body={tt('sync.pendingBody')} /> : null}
            {record.failed > 0 ? <Notice tone="danger" title={tt('save.failedCount', { n: record.failed })} /> : null}
            {record.idleMinutes > 0 ? <p>{tt('timer.idleQuitLine', { n: record.idleMinutes, min: record.idleMinutes })}</p> : null}
            {state.error ? <p className="inline-msg inline-msg--danger" role="alert">{tt('admin.err.generic')}</p> : null}
          </div>
          <footer className="dialog__footer form-actions">
            <button type="button" className="btn btn--secondary" disabled={state.busy} onClick={() => quit.cancel()}>{tt('common.cancel')}</button>
            {record.first ? (
              <button type="button" className="btn btn--secondary" disabled={state.busy} onClick={() => void quit.resolve()}>{tt(record.first)}</button>
            ) : null}
            <button type="button" className="btn btn--primary" disabled={state.busy} onClick={() => void quit.confirmQuit()} autoFocus>{tt('os.quitAnyway')}</button>
          </footer>
        </section>
      </div>
    </>
  );
}
