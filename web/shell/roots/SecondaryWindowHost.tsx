// Every window other than main: its data boots behind a splash, then the
// role's screen shows; a failed load shows the small crash card with a reload
// and a way back to the main window. Focus goes to the screen's primary
// element when the window becomes ready or regains focus with nothing focused.
import { useEffect, useMemo, useSyncExternalStore, type ComponentType } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { windowRoles } from '../../app/boot-steps';
import { FatalPanel } from '../../app/FatalErrorScreen';
import { createWindowBoot, type WindowBoot } from '../../app/window-boot';
import { Button } from '../../ui/kit/Button';
import { ProgressBar } from '../../ui/kit/ProgressBar';

export type SecondaryScreenProps = { readonly role: string; readonly instance: string | null };

const secondaryRoles: readonly string[] = windowRoles.filter((role) => role !== 'main');

/** The element a role's screen marks as primary, unless missing or the close button. */
export function focusPrimary(doc: Document): boolean {
  const el = doc.querySelector<HTMLElement>('[data-window-primary]');
  if (!el || !el.isConnected || el.classList.contains('icon-btn--close')) return false;
  el.focus();
  return true;
}

function Splash() {
  const { tt } = useI18n();
  return (
    <main className="app boot" aria-busy="true">
      <div className="boot-mini" role="status">
        <span className="brand__text">{tt('app.name')}</span>
        <ProgressBar tone="indeterminate" label={tt('boot.loadingLabel')} />
      </div>
    </main>
  );
}

// The role screens come with their windows; until then a role shows its name plate.
function Placeholder() {
  const { t } = useI18n();
  return <main className="app">{t('app.name')}</main>;
}

function SmallCrash({ boot }: { readonly boot: WindowBoot }) {
  const { tt } = useI18n();
  const openMain = () =>
    void boot.openMain().catch((error: unknown) => console.error('[window] the main window could not be opened', error));
  return (
    <main className="app crash">
      <FatalPanel error={boot.crashError} title={tt('crash.title')} diagnostics={false}>
        <p>{tt('crash.small.body')}</p>
        <div className="crash-panel__actions">
          <Button variant="primary" icon="act.retry" label={tt('crash.reload')} onClick={() => boot.reload()} />
          <Button label={tt('crash.small.main')} onClick={openMain} />
        </div>
        <p className="crash-panel__hint">{tt('crash.small.report')}</p>
      </FatalPanel>
    </main>
  );
}

export function SecondaryWindowHost({ role, instance, screen: Screen = Placeholder }: {
  readonly role: string;
  readonly instance?: string | null;
  readonly screen?: ComponentType<SecondaryScreenProps>;
}) {
  const app = useApp();
  const known = secondaryRoles.includes(role);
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
  const phase = useSyncExternalStore(boot.subscribe, boot.phase);

  useEffect(() => {
    if (phase !== 'ready') return;
    focusPrimary(document);
    const windows = app.platform.windows as { onFocusChanged?: (cb: (focused: boolean) => void) => () => void };
    return windows.onFocusChanged?.((focused) => {
      if (focused && (document.activeElement === null || document.activeElement === document.body)) focusPrimary(document);
    });
  }, [app, phase]);

  if (!known) return null;
  if (phase === 'crashed') return <SmallCrash boot={boot} />;
  if (phase === 'splash') return <Splash />;
  return <Screen role={role} instance={instance === '' ? null : (instance ?? null)} />;
}
