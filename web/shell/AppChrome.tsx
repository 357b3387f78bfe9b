// The title bar's state and handlers, read from the app object.
import { useEffect } from 'react';
import { useApp } from '../app/AppRoot';
import { effectiveMode } from '../ui/shell/layout-rules';
import { usePrefs, useUiState } from '../ui/shell/app-hooks';
import { accountChip, accountChipIdentity } from '../accounts/account-chip';
import { TitleBar } from '../views/frame/TitleBar';
import { useAccountChip, useAccountMenu } from '../views/signout/account-hooks';
import { useSyncChip } from '../views/frame/use-sync-chip';

const systemScheme = () => (globalThis.matchMedia?.('(prefers-color-scheme: dark)').matches ? 'dark' : 'light');

export function AppChrome({ onSearch }: { readonly onSearch: () => void }) {
  const app = useApp();
  const ui = useUiState(app);
  const prefs = usePrefs(app);
  const w = app.platform.windows;
  const theme = app.settings.themes.find((t) => t.id === prefs.theme);
  const mode = effectiveMode({ mode: prefs.mode === 'dark' || prefs.mode === 'light' ? prefs.mode : 'system', darkOnly: theme?.darkOnly === true }, systemScheme);
  const sync = useSyncChip(app);
  const overlay = ui.overlay as { type?: string; menu?: string } | null;
  const accountMenu = useAccountMenu();
  const account = accountChip(app.source.kind, accountChipIdentity(useAccountChip(app, ui)));
  // After each resize the page asks whether the window is now maximised.
  useEffect(() => {
    const ask = () => void app.platform.invoke('plugin:window|is_maximized', { label: app.platform.label })
      .then((v) => app.ui.patch({ maximized: v === true }), () => undefined);
    // A resize by the edges fires many events: one question per frame is enough.
    let frame = 0;
    const onResize = () => {
      if (frame === 0) frame = requestAnimationFrame(() => ((frame = 0), ask()));
    };
    ask();
    globalThis.addEventListener('resize', onResize);
    return () => {
      globalThis.removeEventListener('resize', onResize);
      cancelAnimationFrame(frame);
    };
  }, [app]);
  return (
    <TitleBar
      platform="desktop" width={ui.width} canBack={app.router.canBack} canForward={app.router.canForward}
      sync={sync}
      mode={mode} account={account} maximized={ui.maximized === true} closeToTray={false}
      appearanceOpen={overlay?.type === 'menu' && overlay.menu === 'appearance'}
      accountOpen={accountMenu.accountOpen}
      on={{
        back: () => app.router.back(),
        forward: () => app.router.forward(),
        search: onSearch,
        addTask: () => app.ui.patch({ overlay: { type: 'quickCapture', preset: null } }),
        appearance: () => app.ui.patch({ overlay: { type: 'menu', menu: 'appearance', anchor: 'anchor-appearance' } }),
        account: accountMenu.onAccount,
        accountArrowDown: accountMenu.onAccountArrowDown,
        minimize: () => void w.minimize(),
        maximize: () => void w.toggleMaximize(),
        close: () => void w.close(),
        drag: () => void app.platform.invoke('plugin:window|start_dragging', { label: app.platform.label }).catch(() => undefined),
      }}
    />
  );
}


