// The side panel's remembered width, kept in the main window's state record.
import { useState } from 'react';
import type { AppContainer } from '../app/app';
import { readWindowState, saveWindowState } from '../app/windows/window-state';
import { K } from '../core/k';

export const clampPanelWidth = (px: number): number => Math.round(Math.min(K.panelMaxPx, Math.max(K.panelMinPx, px)));

/** The stored width clamped, or undefined when none is stored. */
export function storedPanelWidth(app: Pick<AppContainer, 'platform'>): number | undefined {
  const stored = readWindowState(app.platform.storage, 'main', 'main').panelWidth;
  return stored === undefined ? undefined : clampPanelWidth(stored);
}

export function usePanelWidth(app: Pick<AppContainer, 'platform'>) {
  const [width, setWidth] = useState(() => storedPanelWidth(app));
  return {
    width,
    onResize: (px: number) => setWidth(clampPanelWidth(px)),
    onResizeCommit: (px: number) => {
      const next = clampPanelWidth(px);
      setWidth(next);
      saveWindowState(app.platform.storage, 'main', 'main', { panelWidth: next });
    },
  };
}
