// The capture hotkey in the main window: registers the stored chord at start
// and on change, tells the user once per run when another program holds it,
// and opens capture on a press.
import { isValidChord, type HotkeyRegistration } from '../../commands/keyboard/capture-chord';
import type { GlobalShortcuts } from '../bridge/global-shortcuts';

export type HotkeyState = {
  readonly status: 'pending' | 'unavailable' | 'ok' | 'conflict';
  readonly binding: string;
  readonly reason?: string;
};

export type HotkeyChange = HotkeyRegistration | { readonly status: 'invalid' };

export type HotkeyServiceDeps = {
  readonly hotkey: GlobalShortcuts | null;
  readonly available: boolean;
  readonly binding: () => string;
  readonly persist: (chord: string) => boolean | Promise<boolean>;
  readonly mainVisible: () => boolean | Promise<boolean>;
  readonly onWindowFocus: (callback: () => void) => () => void;
  readonly openInApp: () => void;
  readonly showCaptureWindow: () => Promise<'main' | 'capture'>;
  readonly surface: { banner(chord: string): void; toast(chord: string): void; clear(): void };
  readonly publish: (status: { binding: string; status: string; reason?: string }) => void;
  readonly report: (message: string, error?: unknown) => void;
  readonly fail: (group: string) => void;
};

export type HotkeyService = {
  start(): Promise<void>;
  change(chord: string): Promise<HotkeyChange>;
  press(): Promise<void>;
  state(): HotkeyState;
  subscribe(listener: () => void): () => void;
  stop(): void;
};

const messageOf = (error: unknown) => (error instanceof Error && error.message ? error.message : 'registration failed');

export function createHotkeyService(deps: HotkeyServiceDeps): HotkeyService {
  const client = deps.available ? deps.hotkey : null;
  let state: HotkeyState = { status: client ? 'pending' : 'unavailable', binding: '' };
  const listeners = new Set<() => void>();
  let stopped = false;
  let noticeRaised = false;
  let focusWait: (() => void) | null = null;
  let removePress: (() => void) | null = null;
  let chain: Promise<unknown> = Promise.resolve();

  const setState = (next: HotkeyState) => {
    state = next;
    for (const listener of [...listeners]) listener();
  };
  const serial = <T>(job: () => Promise<T>): Promise<T> => {
    const next = chain.then(job, job);
    chain = next.catch(() => {});
    return next;
  };
  const endFocusWait = () => {
    focusWait?.();
    focusWait = null;
  };

  async function register(chord: string): Promise<HotkeyRegistration> {
    if (!client) return { status: 'ok' };
    try {
      return await client.register(chord);
    } catch (error) {
      deps.report('the capture hotkey could not be registered', error);
      return { status: 'conflict', reason: messageOf(error) };
    }
  }

  async function raiseNotice(chord: string): Promise<void> {
    if (noticeRaised) return;
    noticeRaised = true;
    let visible = true;
    try {
      visible = await deps.mainVisible();
    } catch (error) {
      deps.report('the main window state could not be read', error);
    }
    if (stopped) return;
    if (visible) return deps.surface.banner(chord);
    // Hidden: the toast waits until a window is seen again.
    focusWait = deps.onWindowFocus(() => {
      endFocusWait();
      if (!stopped && state.status === 'conflict') deps.surface.toast(state.binding);
    });
  }

  function apply(chord: string, answer: HotkeyRegistration): void {
    if (answer.status === 'ok') {
      endFocusWait();
      deps.surface.clear();
      setState({ status: 'ok', binding: chord });
    } else if (answer.status === 'unavailable') {
      setState({ status: 'unavailable', binding: chord, ...(answer.reason ? { reason: answer.reason } : {}) });
      return;
    } else {
      setState({ status: 'conflict', binding: chord, ...(answer.reason ? { reason: answer.reason } : {}) });
      void raiseNotice(chord);
    }
    try {
      deps.publish({ binding: chord, status: answer.status, ...(answer.status === 'conflict' && answer.reason ? { reason: answer.reason } : {}) });
    } catch (error) {
      deps.report('the hotkey status could not be published', error);
    }
  }

  async function press(): Promise<void> {
    if (stopped) return;
    try {
      const shown = await deps.showCaptureWindow();
      if (shown === 'main' && !stopped) deps.openInApp();
    } catch (error) {
      deps.report('the capture window could not be shown', error);
      deps.fail('hotkey:capture');
    }
  }

  return {
    start: () =>
      serial(async () => {
        if (stopped || !client) return;
        const chord = deps.binding();
        setState({ ...state, binding: chord });
        removePress = client.onPressed(() => void press());
        const answer = await register(chord);
        if (!stopped) apply(chord, answer);
      }),
    async change(chord) {
      if (state.status === 'unavailable' || !isValidChord(chord)) return { status: 'invalid' };
      return serial(async (): Promise<HotkeyChange> => {
        if (stopped) return { status: 'invalid' };
        const answer = await register(chord);
        try {
          if (!(await deps.persist(chord))) deps.fail('hotkey:save');
        } catch (error) {
          deps.report('the capture hotkey could not be saved', error);
          deps.fail('hotkey:save');
        }
        if (stopped) {
          await client?.unregister().catch((error: unknown) => deps.report('the capture hotkey could not be released', error));
        } else {
          apply(chord, answer);
        }
        return answer;
      });
    },
    press,
    state: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    stop(): void {
      if (stopped) return;
      stopped = true;
      endFocusWait();
      removePress?.();
      removePress = null;
      client?.unregister().catch((error: unknown) => deps.report('the capture hotkey could not be released', error));
      listeners.clear();
    },
  };
}
