// The main window's body: decides on start between the shell, first-run
// onboarding and waiting for an online source's first sync.
import { useEffect, useRef, useState, type ComponentType } from 'react';
import { useApp } from '../../app/AppRoot';
import type { UiState } from '../../app/members/app-members';
import { decideMainView, type MainView, type MainViewDeps } from '../../app/boot/onboarding-gate';
import { useUiState } from '../../ui/shell/app-hooks';
import { DesktopShell } from '../DesktopShell';
import { mountLater } from '../mount-later';
import { mainViewDeps } from './main-view-deps';

export type RootState = 'checking' | 'deciding' | 'awaitSync' | 'done';

/** What the sync store tells the wait for a first sync. */
export type FirstSyncWatch = {
  get(): { readonly state: string; readonly lastSyncAt: string | null; readonly continued?: boolean };
  subscribe(listener: () => void): () => void;
};

/** Checking only for an automatic start or an explicit "?onboarding=1". */
export function initialRootState(ui: Pick<UiState, 'onb'>, search: string): RootState {
  const asked = new URLSearchParams(search).get('onboarding') === '1';
  return ui.onb?.start === 'auto' || asked ? 'checking' : 'done';
}

/** The next state once the decision arrived. */
export function afterDecision(state: RootState, view: MainView): RootState {
  return view === 'awaitSync' && state === 'checking' ? 'awaitSync' : 'done';
}

/** The next state of a wait for a first sync, given the sync status. */
export function afterSyncStatus(status: ReturnType<FirstSyncWatch['get']>): RootState {
  if (status.lastSyncAt !== null) return 'deciding';
  if (status.continued === true || ['offline', 'error', 'signin'].includes(status.state)) return 'done';
  return 'awaitSync';
}

export function MainWindowRoot({ wizard: Wizard, sync, deps }: {
  /** The onboarding wizard; without one, a due onboarding shows the shell. */
  readonly wizard?: ComponentType;
  /** The sync status of an online source; without one, nothing waits. */
  readonly sync?: FirstSyncWatch;
  readonly deps?: MainViewDeps;
}) {
  const app = useApp();
  const ui = useUiState(app);
  const [state, setState] = useState<RootState>(() => initialRootState(app.ui.get(), globalThis.location?.search ?? ''));

  useEffect(() => {
    if (state !== 'checking' && state !== 'deciding') return;
    let live = true;
    decideMainView(deps ?? mainViewDeps(app)).catch((): MainView => 'shell').then((view) => {
      if (!live) return;
      if (view === 'onboard' && Wizard) app.ui.patch({ custom: { kind: 'onb', model: {} }, onb: { step: 'language' } });
      setState(afterDecision(state, view));
    });
    return () => {
      live = false;
    };
  }, [app, deps, state, Wizard]);

  useEffect(() => {
    if (state !== 'awaitSync') return;
    if (!sync) return setState('done');
    const follow = () => setState(afterSyncStatus(sync.get()));
    follow();
    return sync.subscribe(follow);
  }, [state, sync]);

  const onShell = Wizard !== undefined && state === 'done' && ui.custom?.kind !== 'onb';
  const resumed = useRef(false);
  useEffect(() => {
    if (!onShell || resumed.current) return;
    resumed.current = true;
    // A pending start is rare: its code loads after the shell has drawn.
    return mountLater(() => import('../../onboarding/resume-pending').then((m) => () => m.resumePendingOnboarding(app)));
  }, [app, onShell]);

  if (Wizard && ui.custom?.kind === 'onb') return <Wizard />;
  if (state === 'checking' || state === 'deciding') return null;
  return <DesktopShell />;
}
