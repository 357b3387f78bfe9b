// The compact window's place: restored from its window state once the data
// has loaded, kept valid as data changes, and remembered on every move.
import { useEffect, useState } from 'react';
import type { AppContainer } from '../../app/app';
import { resolveWindowState, saveWindowState } from '../../app/windows/window-state';
import { drillPath, drillStack, storedPlaceOf, type DrillPlace, type StoredPlace } from '../../views/models/drill-place';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { goBack, goToCrumb, openPlace, type DrillStep } from './drill-nav';

const levels: ReadonlySet<string> = new Set(['projects', 'lists', 'tasks', 'task']);

function storedPlace(app: AppContainer): StoredPlace | null {
  const state = resolveWindowState(app.platform.storage, 'compact', null, { safeMode: app.ui.get().safeMode === true });
  if (state.drillLevel === undefined || !levels.has(state.drillLevel)) return null;
  return { drillLevel: state.drillLevel as StoredPlace['drillLevel'], ...(state.drillItemId ? { drillItemId: state.drillItemId } : {}) };
}

function remember(app: AppContainer, place: DrillPlace): void {
  const stored = storedPlaceOf(place);
  // The root writes only its level; an older item id is ignored there.
  const fields = stored.drillItemId === undefined ? { drillLevel: stored.drillLevel } : stored;
  if (!saveWindowState(app.platform.storage, 'compact', 'main', fields)) console.error('[compact] the place could not be remembered');
}

export type Drill = {
  readonly step: DrillStep | null;
  /** Bumped by every navigation, so the focus is placed after it. */
  readonly moves: number;
  open(place: DrillPlace): void;
  back(): void;
  crumb(index: number): void;
};

export function useDrill(app: AppContainer): Drill {
  const rm = useReadModelState(app);
  const [step, setStep] = useState<DrillStep | null>(null);
  const [moves, setMoves] = useState(0);
  useEffect(() => {
    if (!rm.loaded) void app.readModel.load();
  }, [app, rm.loaded]);
  useEffect(() => {
    if (!rm.loaded) return;
    if (step === null) {
      setStep(drillPath(rm.model, drillStack(rm.model, storedPlace(app)), true));
      return;
    }
    const checked = drillPath(rm.model, step.stack, false);
    if (checked.stack.length < step.stack.length) {
      setStep(checked);
      setMoves((n) => n + 1);
    }
  }, [app, rm.loaded, rm.model, step]);
  const current = step?.stack.at(-1);
  useEffect(() => {
    if (current) remember(app, current);
  }, [app, current]);
  const move = (next: (stack: readonly DrillPlace[]) => DrillStep) => {
    setStep((s) => (s === null ? s : next(s.stack)));
    setMoves((n) => n + 1);
  };
  return {
    step,
    moves,
    open: (place) => move((stack) => openPlace(stack, place)),
    back: () => move(goBack),
    crumb: (index) => move((stack) => goToCrumb(stack, index)),
  };
}
