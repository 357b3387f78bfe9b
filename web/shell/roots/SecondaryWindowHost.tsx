// Every window other than main: its data boots behind a splash, then the
// role's screen shows inside the frame context; a failed load or a rendering
// failure shows the small crash card with a reload and a way back to the main
// window. Focus goes to the screen's primary control when the window becomes
// ready or regains focus with nothing focused.
import { Suspense, useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore, type ComponentType, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { createWindowBoot } from '../../app/boot/window-boot';
import { isSecondaryRole } from '../../app/windows/window-roles';
import { bindEditorKeys } from '../../editor/bind-editor-keys';
import { WindowBootBoundary } from '../../windows/frame/WindowBootBoundary';
import { WindowBootContext, type WindowBootContextValue } from '../../windows/frame/window-boot-context';
import { windowFallbacks } from '../../windows/frame/window-fallbacks';
import { windowScreens, type SecondaryScreenProps } from './window-screens';

export type { SecondaryScreenProps } from './window-screens';

/** The primary control (the ref's, else the marked element), unless missing or the close button. */
export function focusPrimary(doc: Document, primary: HTMLElement | null = null): boolean {
  const el = primary?.isConnected ? primary : doc.querySelector<HTMLElement>('[data-window-primary]');
  if (!el || !el.isConnected || el.classList.contains('icon-btn--close')) return false;
  el.focus();
  return true;
}

// A role whose screen has not joined yet shows its name plate.
function Placeholder() {
  const { t } = useI18n();
  return <main className="app">{t('app.name')}</main>;
}

function useFocused(app: ReturnType<typeof useApp>): boolean {
  const [focused, setFocused] = useState(() => globalThis.document?.hasFocus?.() ?? true);
  useEffect(() => app.platform.windows.onFocusChanged(setFocused), [app]);
  return focused;
}

export function SecondaryWindowHost({ role, instance, screen, banner = null, toasts = null }: {
  readonly role: string;
  readonly instance?: string | null;
  readonly screen?: ComponentType<SecondaryScreenProps>;
  readonly banner?: ReactNode;
  readonly toasts?: ReactNode;
}) {
  const app = useApp();
  const known = isSecondaryRole(role);
  const own = instance === '' ? null : (instance ?? null);
  const boot = useMemo(
    () =>
      createWindowBoot({
        loadReadModel: () => (app.readModel.store.getState().loaded ? Promise.resolve() : app.readModel.load()),
        loaded: () => app.readModel.store.getState().loaded,
        focusMain: () => app.platform.windows.focus('main'),
        reloadPage: () => globalThis.location?.reload(),
      }),
    [app],
  );
  useEffect(() => {
    if (!known) return;
    void boot.start();
    return () => boot.dispose();
  }, [boot, known]);
  // Undo, F6 over the window's regions and the close chord, for the window's life.
  useEffect(() => (known ? bindEditorKeys(app, document) : undefined), [app, known]);
  const phase = useSyncExternalStore(boot.subscribe, boot.phase);
  const focused = useFocused(app);
  const primary = useRef<HTMLElement | null>(null);
  const primaryRef = useCallback((el: HTMLElement | null) => void (primary.current = el), []);
  const frameRef = useCallback(() => {}, []);

  useEffect(() => {
    if (phase !== 'ready') return;
    focusPrimary(document, primary.current);
    return app.platform.windows.onFocusChanged((now) => {
      if (now && (document.activeElement === null || document.activeElement === document.body)) focusPrimary(document, primary.current);
    });
  }, [app, phase]);

  if (!known) return null;
  const openMain = () =>
    void boot.openMain().catch((error: unknown) => console.error('[window] the main window could not be opened', error));
  const crash = windowFallbacks.crash(role, own, { reload: () => boot.reload(), openMain });
  const context: WindowBootContextValue = { role, instance: own, phase, focused, banner, toasts, frameRef, primaryRef, boot };
  const Screen = screen ?? windowScreens[role] ?? Placeholder;
  const body = phase === 'crashed' ? crash : phase === 'splash' ? windowFallbacks.splash(role) : (
    <WindowBootBoundary boot={boot} fallback={crash}>
      <Suspense fallback={windowFallbacks.splash(role)}><Screen role={role} instance={own} /></Suspense>
    </WindowBootBoundary>
  );
  // Screens place the banner and toasts themselves; the host places them around its own screens.
  const placesFeedback = phase === 'ready' && (screen !== undefined || windowScreens[role] !== null);
  return (
    <WindowBootContext.Provider value={context}>
      {placesFeedback ? body : <>{banner}{body}{toasts}</>}
    </WindowBootContext.Provider>
  );
}
