// @vitest-environment jsdom
// The date-format menu: opened by keys on its select, the current format
// focused (an unknown one reads "Automatic"), and a refused write retried.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../../app/AppRoot';
import { bareApp } from '../../../app/testing/bare-app';
import { DateFormatMenu, chosenDateFormat } from './DateFormatMenu';

afterEach(cleanup);

function setup(stored: unknown) {
  const app = bareApp();
  // An unknown stored value is what an older or newer build may leave behind.
  if (!app.settings.set('dateFormat', stored).ok) app.settings.store.setState({ prefs: { ...app.settings.get(), dateFormat: stored } } as never);
  render(<AppRoot container={app}><button id="anc-cfg-date">Date format</button><DateFormatMenu /></AppRoot>);
  screen.getByRole('button', { name: 'Date format' }).focus();
  fireEvent.keyDown(document.activeElement as Element, { key: 'ArrowDown' });
  return app;
}

describe('the date-format menu', () => {
  it.each([
    ['the stored format', 'ymd', /Year-month-day/],
    ['a format outside the list', 'julian', /Automatic/],
  ])('opens by ArrowDown on %s, focused and checked', async (_name, stored, focused) => {
    const app = setup(stored);
    await screen.findByRole('menu');
    await waitFor(() => expect(document.activeElement?.textContent).toMatch(focused));
    expect(document.activeElement?.getAttribute('aria-checked')).toBe('true');
    app.disposeAll();
  });

  it('offers a retry of the same write when storage refuses it; the menu closes', async () => {
    const app = setup('auto');
    const set = vi.spyOn(app.settings, 'set').mockReturnValueOnce({ ok: false } as never);
    const error = vi.spyOn(app.feedback, 'error');
    fireEvent.click(await screen.findByRole('menuitemradio', { name: /Written out/ }));
    expect(app.ui.get().overlay).toBeNull();
    expect(error).toHaveBeenCalledWith(expect.objectContaining({ key: 'save.failed' }));
    const shown = error.mock.calls.map(([e]) => e as { key: string; retry?: () => void }).find((e) => e.key === 'save.failed');
    act(() => shown?.retry?.());
    expect(set.mock.calls).toEqual([['dateFormat', 'text'], ['dateFormat', 'text']]);
    expect(app.settings.get().dateFormat).toBe('text');
    app.disposeAll();
  });

  it('saves only "dateFormat=" with a known format', () => {
    expect([chosenDateFormat('dateFormat=dmy'), chosenDateFormat('dateFormat=julian'), chosenDateFormat('theme=dark')]).toEqual(['dmy', null, null]);
  });
});
