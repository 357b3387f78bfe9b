// The main window's keyboard: the shortcut table and dispatcher over the
// overlay stack, F6 regions and the global bindings, for as long as the shell lives.
import { useEffect, useState } from 'react';
import type { Dispatcher } from '../commands/keyboard/dispatcher';
import type { AppContainer } from '../app/app';
import { overlayStack } from '../ui/overlay/overlay-stack';
import { openAppearanceSettings } from '../views/settings/settings-actions';
import { viewNavActions } from '../views/tasks/view-actions';
import { focusSummaryNav } from '../views/summary/focus-summary-nav';

export type ShellKeyActions = { readonly openPalette: () => void };

/** Binds the window's keys for as long as the shell lives; returns the dispatcher the views bind rows on. */
export function useShellKeyboard(app: AppContainer, actions: ShellKeyActions): Dispatcher {
  const [dispatcher] = useState(() => app.keyboard.createDispatcher({
    table: app.keyboard.createTable(),
    layers: overlayStack,
    singleKeys: () => app.settings.get().singleKey !== false,
  }));
  useEffect(() => {
    const { keyboard, ui, settings } = app;
    const regions = keyboard.createRegions(document.body);
    const unbind = keyboard.bindGlobals(dispatcher, {
      openSearch: actions.openPalette,
      openSettings: () => openAppearanceSettings(app),
      toggleMode: () => settings.appearance.toggleMode(),
      openShortcuts: () => ui.patch({ overlay: { type: 'shortcuts' } }),
      cycleRegion: (direction) => regions.cycle(direction),
      ...viewNavActions(app),
    });
    const clearEscape = dispatcher.setEscape({
      leaveSelection: () => {
        if (!ui.get().selectMode) return false;
        ui.patch({ selectMode: false, selection: new Set() });
        return true;
      },
      closePanel: () => {
        const panel = ui.get().panel;
        // A task panel closes through its editor's own keys, which save first.
        if (!panel || 'taskId' in panel) return false;
        focusSummaryNav(app);
        return true;
      },
    });
    const detach = dispatcher.attach(document);
    return () => {
      detach();
      clearEscape();
      unbind();
      regions.dispose();
    };
  }, [app, actions, dispatcher]);
  return dispatcher;
}
