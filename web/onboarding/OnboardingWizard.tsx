// The first-run wizard of the main window: a card with the steps beside the
// current step's title, body and choices, and the footer that moves on.
import { useEffect, useRef, useState, useSyncExternalStore, type KeyboardEvent, type ReactNode } from 'react';
import { useApp, useI18n } from '../app/AppRoot';
import { ExternalLink } from '../app/ExternalLink';
import { Icon } from '../ui/icon';
import { Button } from '../ui/kit/Button';
import { InlineMessage } from '../ui/kit/InlineMessage';
import { usePrefs, useUiState } from '../ui/shell/app-hooks';
import { entersContinue } from './enter-rule';
import { closeWizard, onboardingFinisherOf, serverCheckOf, systemDefaults } from './onboarding-app';
import { finishFromWizard, mayLeaveLocation } from './wizard-flow';
import { onboardingSteps, readLocation, readStep, type OnboardingResult, type OnboardingStep } from './onboarding-model';
import { LanguageStep, LocationStep, LookStep, StartStep } from './WizardSteps';
import { backupController } from '../backup/backup-controller';
import type { ImportRunner } from '../backup/import-runner';
import { sourceNameInSentence } from '../views/models/source-name';
import { ImportConfirmOverlay } from '../views/settings/backup/ImportConfirmOverlay';
import { RestoreConfirmHost } from '../views/settings/backup/RestoreConfirmHost';
import { SignInOverlay } from '../views/signin/SignInOverlay';
import { UnlockOverlayHost } from '../views/unlock/UnlockOverlayHost';
import { useWizardImport } from './use-wizard-import';

function StepList({ current }: { readonly current: number }) {
  const { tt } = useI18n();
  return (
    <ol className="col" aria-label={tt('onb.steps')}>
      {onboardingSteps.map((step, i) => (
        <li key={step} className={i < current ? 'onb-step is-done' : i === current ? 'onb-step is-current' : 'onb-step'} aria-current={i === current ? 'step' : undefined}>
          <span className="onb-step__dot" aria-hidden="true">{i < current ? <Icon name="act.check" size="sm" /> : i + 1}</span>
          <span>{tt(`onb.step.${step}`)}</span>
        </li>
      ))}
    </ol>
  );
}

const focusAddress = () => document.querySelector<HTMLInputElement>('input[data-input=onbServerAddress]')?.focus();

/** The wizard's actions: each keeps the step and shows the callout when it fails. */
function useWizardActions(step: OnboardingStep) {
  const app = useApp();
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const goTo = (next: OnboardingStep) => {
    setFailed(false);
    app.ui.patch({ onb: { ...app.ui.get().onb, step: next } });
  };
  const run = async (action: () => Promise<void>) => {
    if (busy) return;
    setBusy(true);
    try {
      await action();
    } catch {
      setFailed(true);
    } finally {
      setBusy(false);
    }
  };
  const ended = async (result: OnboardingResult, skipped: boolean) => {
    if (!result.ok) throw new Error(`onboarding: ${result.reason}`);
    await closeWizard(app, result, skipped);
  };
  const index = onboardingSteps.indexOf(step);
  const finish = async () => {
    const outcome = await finishFromWizard(app);
    if (outcome.kind === 'failed') throw new Error('onboarding: not finished');
    if (outcome.kind === 'finished') await closeWizard(app, outcome.result, false);
  };
  const forward = async () => {
    if (step === 'location' && !(await mayLeaveLocation(app))) return focusAddress();
    const following = onboardingSteps[index + 1];
    if (following) return goTo(following);
    await finish();
  };
  return {
    busy,
    failed,
    fail: () => setFailed(true),
    finish,
    setPref: (key: string, value: unknown) => {
      const written = app.settings.set(key, value);
      const ok = written.ok && written.persisted;
      setFailed(!ok);
      return ok;
    },
    back: () => goTo(onboardingSteps[index - 1] ?? 'language'),
    next: () => (serverCheckOf(app).get().phase === 'checking' ? Promise.resolve() : run(forward)),
    skip: () => run(async () => ended(await onboardingFinisherOf(app).skip(systemDefaults(app), 'device'), true)),
  };
}

/** The import screen the shell draws over a runner, in place of the wizard. */
export type ImportScreen = (p: { readonly runner: ImportRunner; readonly onCanceled: () => void; readonly onCompleted: () => void }) => ReactNode;

/**
 * The confirmations of an import into a store that holds the user's data,
 * with the PIN its export-first asks for while lists are locked.
 */
function ReplaceConfirmations() {
  const app = useApp();
  const i18n = useI18n();
  const overlay = useUiState(app).overlay as { type?: string; backupFirst?: boolean } | null | undefined;
  return (
    <>
      <RestoreConfirmHost />
      <UnlockOverlayHost />
      <SignInOverlay />
      {overlay?.type === 'importConfirm'
        ? <ImportConfirmOverlay controller={backupController(app)} source={sourceNameInSentence(i18n, app.source)} backupFirst={overlay.backupFirst !== false} />
        : null}
    </>
  );
}

/**
 * `titleBar`: the shell's bar with the window controls (closing goes through the close handshake); a failed control shows the callout.
 * `importScreen`: drawn while an import from the start step runs.
 */
export function OnboardingWizard({ titleBar, importScreen }: { readonly titleBar?: (onFail: () => void) => ReactNode; readonly importScreen?: ImportScreen }) {
  const app = useApp();
  const { tt } = useI18n();
  usePrefs(app);
  const ui = useUiState(app);
  const step = readStep(ui.onb?.step);
  const index = onboardingSteps.indexOf(step);
  const actions = useWizardActions(step);
  const imports = useWizardImport(app, { onStartStep: step === 'start', finish: actions.finish, fail: actions.fail });
  const title = useRef<HTMLHeadingElement>(null);
  const first = useRef(true);
  const checking = useSyncExternalStore(serverCheckOf(app).subscribe, () => serverCheckOf(app).get().phase === 'checking');
  useEffect(() => {
    if (first.current) first.current = false;
    // The server row opened already chosen: its address field takes the focus.
    else if (step !== 'location' || readLocation(app.ui.get().onb?.location) !== 'server') title.current?.focus();
  }, [app, step]);
  const onKeyDown = (e: KeyboardEvent<HTMLElement>) => {
    if (!entersContinue(e, app.ui.get().overlay !== null)) return;
    e.preventDefault();
    void actions.next();
  };
  const last = index === onboardingSteps.length - 1;
  if (imports.runner !== null && importScreen) return importScreen({ runner: imports.runner, onCanceled: imports.canceled, onCompleted: imports.completed });
  const importRow = { v1Found: imports.v1Found, offered: backupController(app).canRestore, busy: imports.busy, start: () => void imports.start() };
  return (
    <div className="onb" onKeyDown={onKeyDown}>
      {titleBar?.(actions.fail)}
      <main>
        <div className="onb-card">
          <aside className="onb-side">
            <ExternalLink text={tt('app.name')} />
            <div className="col">
              <h2 className="t-title">{tt('onb.welcome')}</h2>
              <p className="t-secondary">{tt('onb.intro')}</p>
            </div>
            <StepList current={index} />
          </aside>
          <section className="onb-body" aria-labelledby="onb-title">
            <p className="onb-count">{tt('onb.stepN', { n: index + 1, total: onboardingSteps.length })}</p>
            <h1 id="onb-title" className="t-display" tabIndex={-1} ref={title}>{tt(`onb.${step}.title`)}</h1>
            <p className="t-secondary">{tt(`onb.${step}.body`)}</p>
            <div className="onb-content">
              {step === 'language' ? <LanguageStep set={actions.setPref} /> : null}
              {step === 'look' ? <LookStep set={actions.setPref} /> : null}
              {step === 'location' ? <LocationStep check={serverCheckOf(app)} /> : null}
              {step === 'start' ? <StartStep importRow={importRow} /> : null}
              {actions.failed ? <InlineMessage tone="error" live>{tt('admin.err.generic')}</InlineMessage> : null}
            </div>
            <footer className="onb-foot">
              <Button variant="tertiary" label={tt('onb.skip')} act="onbSkip" onClick={() => void actions.skip()} />
              <span style={{ flex: '1 1 auto' }} />
              {index > 0 ? <Button variant="secondary" label={tt('onb.back')} act="onbBack" onClick={actions.back} /> : null}
              <Button variant="primary" label={tt(last ? 'onb.done' : 'onb.continue')} act="onbContinue" busy={actions.busy || checking} onClick={() => void actions.next()} />
            </footer>
          </section>
        </div>
      </main>
      <ReplaceConfirmations />
    </div>
  );
}
