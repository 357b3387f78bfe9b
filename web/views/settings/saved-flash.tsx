// The short "Saved" status of the settings pages: on for a moment after
// each saved preference, and hidden at once when a page refuses a value.
import { useEffect, useState } from 'react';
import type { AppContainer } from '../../app/app';
import { useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { Icon } from '../../ui/icon';

const resets = new Set<() => void>();

/** Hides every shown "Saved" status at once. */
export function clearSavedFlashes(): void {
  for (const reset of [...resets]) reset();
}

/** True for a moment after each saved preference; a further save restarts the time. */
export function useSavedFlash(app: AppContainer): boolean {
  const [on, setOn] = useState(false);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | null = null;
    const stop = () => {
      if (timer !== null) clearTimeout(timer);
      timer = null;
    };
    const reset = () => {
      stop();
      setOn(false);
    };
    let last = app.settings.store.getState().prefs;
    const unsubscribe = app.settings.store.subscribe((state) => {
      if (state.prefs === last) return;
      last = state.prefs;
      stop();
      setOn(true);
      timer = setTimeout(reset, K.settingsSavedMs);
    });
    resets.add(reset);
    return () => {
      unsubscribe();
      resets.delete(reset);
      stop();
    };
  }, [app]);
  return on;
}

export function SaveStatusPill() {
  const { tt } = useI18n();
  return (
    <span className="save-status" role="status">
      <Icon name="fb.success" size="sm" />
      {tt('set.saved')}
    </span>
  );
}
