// The capture hotkey in the main window: registers the stored chord at start
// and on change, tells the user once per run when another program holds it,
// and opens capture on a press.
import { isValidChord } from '../../commands/keyboard/capture-chord';
import { applyRegistration, registerChord } from './hotkey-registration';
import { createHotkeyRun, endFocusWait, serialHotkeyJob, setHotkeyState } from './hotkey-run';
import type { HotkeyChange, HotkeyServiceDeps, HotkeyState } from './hotkey-service-types';

export type { HotkeyChange, HotkeyServiceDeps, HotkeyState } from './hotkey-service-types';

export type HotkeyService = {
  start(): Promise<void>;
  change(chord: string): Promise<HotkeyChange>;
  press(): Promise<void>;
  state(): HotkeyState;
  subscribe(listener: () => void): () => void;
  stop(): void;
};

export function createHotkeyService(deps: HotkeyServiceDeps): HotkeyService {
  const client = deps.available ? deps.hotkey : null;
  const run = createHotkeyRun(client !== null);
  const release = () => client?.unregister().catch((error: unknown) => deps.report('the capture hotkey could not be released', error));

  async function press(): Promise<void> {
    if (run.stopped) return;
    try {
      const shown = await deps.showCaptureWindow();
      if (shown === 'main' && !run.stopped) deps.openInApp();
    } catch (error) {
      deps.report('the capture window could not be shown', error);
      deps.fail('hotkey:capture');
    }
  }

  async function persist(chord: string): Promise<void> {
    try {
      if (!(await deps.persist(chord))) deps.fail('hotkey:save');
    } catch (error) {
      deps.report('the capture hotkey could not be saved', error);
      deps.fail('hotkey:save');
    }
  }

  return {
    start: () =>
      serialHotkeyJob(run, async () => {
        if (run.stopped || !client) return;
        const chord = deps.binding();
        setHotkeyState(run, { ...run.state, binding: chord });
        run.removePress = client.onPressed(() => void press());
        const answer = await registerChord(client, deps, chord);
        if (!run.stopped) applyRegistration(run, deps, chord, answer);
      }),
    async change(chord) {
      if (run.state.status === 'unavailable' || !isValidChord(chord)) return { status: 'invalid' };
      return serialHotkeyJob(run, async (): Promise<HotkeyChange> => {
        if (run.stopped) return { status: 'invalid' };
        const answer = await registerChord(client, deps, chord);
        await persist(chord);
        if (run.stopped) await release();
        else applyRegistration(run, deps, chord, answer);
        return answer;
      });
    },
    press,
    state: () => run.state,
    subscribe(listener) {
      run.listeners.add(listener);
      return () => void run.listeners.delete(listener);
    },
    stop(): void {
      if (run.stopped) return;
      run.stopped = true;
      endFocusWait(run);
      run.removePress?.();
      run.removePress = null;
      void release();
      run.listeners.clear();
    },
  };
}
