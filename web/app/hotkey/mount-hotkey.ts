// The capture hotkey service as the main window wires it: the stored chord,
// the conflict banner and toast, and the window focus it waits for.
import type { MainApp, Report } from '../members/main-app';
import type { CaptureActions } from './capture-actions';
import { createHotkeyService, type HotkeyService } from './hotkey-service';

export const hotkeyStatusEvent = 'hotkey:status';

type Focus = (callback: () => void) => () => void;

/** A window gaining focus or becoming visible. */
export function windowFocusOf(win: Pick<Window, 'addEventListener' | 'removeEventListener'> | null, doc: Pick<Document, 'addEventListener' | 'removeEventListener' | 'visibilityState'> | null): Focus {
  return (callback) => {
    const onVisible = () => {
      if (doc?.visibilityState === 'visible') callback();
    };
    win?.addEventListener('focus', callback);
    doc?.addEventListener('visibilitychange', onVisible);
    return () => {
      win?.removeEventListener('focus', callback);
      doc?.removeEventListener('visibilitychange', onVisible);
    };
  };
}

export function mountHotkey(app: () => MainApp, deps: {
  capture: CaptureActions;
  onWindowFocus: Focus;
  documentVisible: () => boolean;
  report: Report;
  fail: (group: string) => void;
}): HotkeyService {
  const a = app();
  let toastId: string | null = null;
  const openKeyboard = () => {
    app().router.openSettings('keyboard');
    app().ui.patch({ setTarget: 'hotkey' });
  };
  return createHotkeyService({
    hotkey: a.platform.hotkey ?? null,
    available: a.platform.capabilities.globalHotkey === true,
    binding: () => String(app().settings.get().hotkey ?? ''),
    persist(chord) {
      const written = app().settings.set('hotkey', chord);
      return written.ok && written.persisted;
    },
    async mainVisible() {
      const answer = await app().platform.invoke('plugin:window|is_visible', { label: 'main' }).catch(() => null);
      return typeof answer === 'boolean' ? answer : deps.documentVisible();
    },
    onWindowFocus: deps.onWindowFocus,
    openInApp: deps.capture.openInApp,
    showCaptureWindow: deps.capture.showCapture,
    surface: {
      banner(chord) {
        app().feedback.banner('hotkeyConflict', {
          key: 'keyboard.hotkeyConflict', params: { shortcut: chord }, action: { labelKey: 'keyboard.changeShortcut', run: openKeyboard },
        });
      },
      toast(chord) {
        toastId = app().feedback.toast({
          tone: 'warning', icon: 'fb.warning', key: 'set.keys.conflict', params: { hotkey: chord }, group: 'hotkey:conflict',
          action: { labelKey: 'os.changeShortcut', run: openKeyboard },
        });
      },
      clear() {
        app().feedback.clearBanner('hotkeyConflict');
        if (toastId) app().feedback.dismiss(toastId);
        toastId = null;
      },
    },
    publish: (status) => app().platform.bus.emit(hotkeyStatusEvent, status),
    report: deps.report,
    fail: deps.fail,
  });
}
