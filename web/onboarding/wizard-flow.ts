// The wizard's steps that reach beyond the window: leaving the location step
// (the server check, signing in online) and finishing into the chosen source.
import type { AppContainer } from '../app/app';
import { createTokenStore } from '../accounts/token-store';
import { signInClosed } from '../sources/source-switcher-of';
import { sourceForLocation, switchToSource } from './location-target';
import { currentChoices, onboardingFinisherOf, serverCheckOf } from './onboarding-app';
import { readLocation, readStart } from './onboarding-model';
import { pendingStartOf } from './pending-start';
import { finishWizard, type WizardFinishOutcome } from './wizard-finish';

/** Whether the wizard may leave the location step: a server must check out, online must end signed in. */
export async function mayLeaveLocation(app: AppContainer): Promise<boolean> {
  const location = readLocation(app.ui.get().onb?.location);
  if (location === 'server') return (await serverCheckOf(app).submit()).ok;
  if (location !== 'online') return true;
  await signInClosed(app, { src: 'online', step: 'signUp', sourceId: 'online' });
  const tokens = createTokenStore({ secrets: app.platform.secrets, clock: app.platform.clock });
  return (await tokens.load('online').catch(() => null)) !== null;
}

/** Finishes with the interface's language, theme and mode and the wizard's location and start. */
export function finishFromWizard(app: AppContainer): Promise<WizardFinishOutcome> {
  const onb = app.ui.get().onb;
  const location = readLocation(onb?.location);
  const checked = serverCheckOf(app).get();
  const url = location === 'server' && checked.phase === 'ok' ? checked.resolved : null;
  const storage = app.platform.storage;
  return finishWizard({
    target: () => sourceForLocation(storage, location, url, app.platform.clock.now().getTime()),
    openSourceId: app.source.id,
    pending: pendingStartOf(storage),
    switchTo: (source) => switchToSource(app, source),
    finish: (choices) => onboardingFinisherOf(app).finish(choices),
    relaunch: () => app.platform.lifecycle.relaunch(),
  }, currentChoices(app, location, readStart(onb?.start)));
}
