// Registering the capture chord and showing the result: the state, the
// once-per-run conflict notice and the status the other windows read.
import type { HotkeyRegistration } from '../../commands/keyboard/capture-chord';
import type { GlobalShortcuts } from '../bridge/global-shortcuts';
import { endFocusWait, setHotkeyState, type HotkeyRun } from './hotkey-run';
import type { HotkeyServiceDeps } from './hotkey-service-types';

const messageOf = (error: unknown) => (error instanceof Error && error.message ? error.message : 'registration failed');

export async function registerChord(client: GlobalShortcuts | null, deps: HotkeyServiceDeps, chord: string): Promise<HotkeyRegistration> {
  if (!client) return { status: 'ok' };
  try {
    return await client.register(chord);
  } catch (error) {
    deps.report('the capture hotkey could not be registered', error);
    return { status: 'conflict', reason: messageOf(error) };
  }
}

async function raiseNotice(run: HotkeyRun, deps: HotkeyServiceDeps, chord: string): Promise<void> {
  if (run.noticeRaised) return;
  run.noticeRaised = true;
  let visible = true;
  try {
    visible = await deps.mainVisible();
  } catch (error) {
    deps.report('the main window state could not be read', error);
  }
  if (run.stopped) return;
  if (visible) return deps.surface.banner(chord);
  // Hidden: the toast waits until a window is seen again.
  run.focusWait = deps.onWindowFocus(() => {
    endFocusWait(run);
    if (!run.stopped && run.state.status === 'conflict') deps.surface.toast(run.state.binding);
  });
}

export function applyRegistration(run: HotkeyRun, deps: HotkeyServiceDeps, chord: string, answer: HotkeyRegistration): void {
  if (answer.status === 'ok') {
    endFocusWait(run);
    deps.surface.clear();
    setHotkeyState(run, { status: 'ok', binding: chord });
  } else if (answer.status === 'unavailable') {
    setHotkeyState(run, { status: 'unavailable', binding: chord, ...(answer.reason ? { reason: answer.reason } : {}) });
    return;
  } else {
    setHotkeyState(run, { status: 'conflict', binding: chord, ...(answer.reason ? { reason: answer.reason } : {}) });
    void raiseNotice(run, deps, chord);
  }
  try {
    deps.publish({ binding: chord, status: answer.status, ...(answer.status === 'conflict' && answer.reason ? { reason: answer.reason } : {}) });
  } catch (error) {
    deps.report('the hotkey status could not be published', error);
  }
}
