// @vitest-environment jsdom
// The "Saved" status: shown after each saved preference for a fixed time,
// restarted by a further save, hidden at once by clearSavedFlashes.
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { AppRoot, useApp } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { K } from '../../core/k';
import { clearSavedFlashes, SaveStatusPill, useSavedFlash } from './saved-flash';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function Probe() {
  return useSavedFlash(useApp()) ? <SaveStatusPill /> : null;
}

it('keeps "Saved" until the full time after the last save, and clears it on demand', () => {
  vi.useFakeTimers();
  const app = bareApp();
  render(<AppRoot container={app}><Probe /></AppRoot>);
  const shown = () => screen.queryByRole('status') !== null;
  expect(shown()).toBe(false);
  act(() => void app.settings.set('density', 'compact'));
  act(() => void vi.advanceTimersByTime(K.settingsSavedMs - 200));
  act(() => void app.settings.set('density', 'comfortable'));
  act(() => void vi.advanceTimersByTime(K.settingsSavedMs - 1));
  expect([shown(), screen.queryByRole('status')?.textContent]).toEqual([true, 'Saved']);
  act(() => void vi.advanceTimersByTime(1));
  expect(shown()).toBe(false);
  act(() => void app.settings.set('density', 'compact'));
  act(() => clearSavedFlashes());
  expect(shown()).toBe(false);
});
