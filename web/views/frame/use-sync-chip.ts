// The app bar's sync chip, read from the window's UI store: its model, with
// the shown state held back while a short sync runs.
import { useEffect, useRef, useState } from 'react';
import type { AppContainer } from '../../app/app';
import { currentServerLabel } from '../../accounts/sign-in-wiring';
import { createChipFlash, syncChipModel } from '../../sync/status/sync-chip';
import { useUiState } from '../../ui/shell/app-hooks';
import type { SyncPillProps } from './SyncPill';

const timers = {
  setTimeout: (run: () => void, ms: number): unknown => globalThis.setTimeout(run, ms),
  clearTimeout: (handle: unknown) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function useSyncChip(app: AppContainer): SyncPillProps {
  const ui = useUiState(app);
  const facts = { sourceKind: app.source.kind, sync: ui.sync, firstSync: ui.firstSync, pending: ui.pending, width: ui.width, overlay: ui.overlay };
  const chip = syncChipModel(facts, currentServerLabel(app), (overlay) => app.ui.patch({ overlay }));
  const actual = chip.vm.state;
  const [shown, setShown] = useState(actual);
  const flash = useRef<ReturnType<typeof createChipFlash> | null>(null);
  useEffect(() => {
    const machine = createChipFlash(actual, { timers, onShow: setShown });
    flash.current = machine;
    return () => machine.dispose();
    // One machine for the chip's life; later states reach it through `set`.
  }, []);
  useEffect(() => flash.current?.set(actual), [actual]);
  return { ...chip.vm, state: shown, iconOnly: chip.iconOnly, open: chip.open, onOpen: chip.onOpen };
}
