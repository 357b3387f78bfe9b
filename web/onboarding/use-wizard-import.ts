// The wizard's side of an import from the start step: what the row offers,
// the import screen while one runs, and the end of onboarding once it is in,
// whether it ran at once or after the confirmation.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { AppContainer } from '../app/app';
import { tickNextStep } from '../app/tour/next-steps';
import { backupController, type BackupResult } from '../backup/backup-controller';
import { NOT_EMPTY } from '../backup/empty-store-gate';
import type { ImportRunner } from '../backup/import-runner';
import { importSession } from '../backup/import-session';
import { hasV1Data } from '../backup/v1-import-job';
import { askToReplace, importOrAsk, pickImport, type PendingImport } from './wizard-import';

/** Results of the confirmed restore that leave the wizard with its callout. */
const FAILED: ReadonlySet<BackupResult> = new Set(['invalid', 'tooLarge', 'newer', 'backupFirstFailed', 'restoreFailed', 'restoreRefused']);

export type WizardImport = {
  /** This device has 1.x data to bring in (false until the detection answers). */
  readonly v1Found: boolean;
  readonly busy: boolean;
  /** The import running now, shown in place of the wizard. */
  readonly runner: ImportRunner | null;
  start(): Promise<void>;
  canceled(): void;
  completed(): void;
};

/** `finish` ends onboarding with the current choices; `fail` shows the callout. */
export function useWizardImport(app: AppContainer, o: { readonly onStartStep: boolean; readonly finish: () => Promise<void>; readonly fail: () => void }): WizardImport {
  const [v1Found, setV1Found] = useState(false);
  const [picking, setPicking] = useState(false);
  const pending = useRef<PendingImport | null>(null);
  const runner = useSyncExternalStore(useCallback((l: () => void) => importSession.subscribe(app, l), [app]), () => importSession.current(app));
  // The latest callbacks, so the subscriptions below outlive a render.
  const ends = useRef(o);
  ends.current = o;
  const finish = useCallback(() => ends.current.finish(), []);
  const fail = useCallback(() => ends.current.fail(), []);

  // The detection runs each time the step opens; until it answers, the row offers a backup.
  useEffect(() => {
    if (!o.onStartStep) return;
    let live = true;
    setV1Found(false);
    void hasV1Data(app.options.v1Import).then((yes) => live && setV1Found(yes));
    return () => {
      live = false;
    };
  }, [app, o.onStartStep]);

  // The store gained the user's data before the commit: the import is asked for instead.
  useEffect(() => {
    if (runner === null) return;
    return runner.subscribe(() => {
      const view = runner.getView();
      if (view.phase !== 'failed' || view.failure?.code !== NOT_EMPTY || !pending.current) return;
      importSession.end(app);
      askToReplace(app, pending.current);
    });
  }, [app, runner]);

  // A restore confirmed in the wizard ends onboarding; a refused or failed one shows the callout.
  useEffect(() => {
    const { store } = backupController(app);
    return store.subscribe((state, before) => {
      if (pending.current === null || state.result === before.result) return;
      if (state.result === 'restored' && pending.current.kind === 'backup') {
        pending.current = null;
        tickNextStep(app, 'import');
        void finish().catch(fail);
      } else if (state.result !== null && FAILED.has(state.result)) fail();
    });
  }, [app, finish, fail]);

  return {
    v1Found,
    busy: picking || runner !== null,
    runner,
    async start() {
      if (picking || runner !== null) return;
      setPicking(true);
      try {
        const chosen = await pickImport(app, v1Found);
        pending.current = chosen;
        if (chosen !== null) await importOrAsk(app, chosen);
      } catch {
        fail();
      } finally {
        setPicking(false);
      }
    },
    canceled: () => importSession.end(app),
    completed() {
      importSession.end(app);
      pending.current = null;
      tickNextStep(app, 'import');
      void finish().catch(fail);
    },
  };
}
