// @vitest-environment jsdom
// The language page on a real settings service: its choices, the
// date-format menu and the saving rule.
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { mountSettings, settingsApp } from '../testing/settings-app';

afterEach(cleanup);

async function page(stored: Record<string, unknown> = {}) {
  const s = settingsApp(stored);
  mountSettings(s.app, 'language');
  // The section is its own chunk; its first import may be slow on a busy machine.
  await screen.findByRole('radiogroup', { name: 'Language' }, { timeout: 10_000 });
  return s;
}

const select = () => document.getElementById('anc-cfg-date') as HTMLElement;
const menuItems = () => [...document.querySelectorAll('[role="menuitemradio"]')] as HTMLElement[];

describe('the language page', () => {
  it('names both languages in themselves and writes the language and digits', async () => {
    const { app } = await page();
    const options = screen.getAllByRole('radio').filter((o) => ['English', 'العربية'].includes(o.textContent ?? ''));
    expect(options.map((o) => o.textContent)).toEqual(['English', 'العربية']);
    fireEvent.click(screen.getByRole('radio', { name: /Eastern Arabic/ }));
    fireEvent.click(options[1] as HTMLElement);
    expect([app.settings.get().digits, app.settings.get().language]).toEqual(['arab', 'ar']);
    expect(screen.getByRole('radio', { name: 'English' })).toBeTruthy();
  });

  it('opens the menu with ArrowDown, the stored odd format showing Automatic checked', async () => {
    const { web } = await page({ dateFormat: 'yyyy' });
    expect(select().textContent).toContain('Automatic');
    select().focus();
    act(() => void fireEvent.keyDown(select(), { key: 'ArrowDown', code: 'ArrowDown' }));
    expect(menuItems()).toHaveLength(5);
    const checked = menuItems().find((i) => i.getAttribute('aria-checked') === 'true');
    expect(checked?.textContent).toContain('Automatic');
    expect(document.activeElement).toBe(checked);
    expect(web.items.get('nivora.pref.dateFormat')).toBe('"yyyy"');
  });

  it('shows "Couldn’t save" when the format is not stored, and the retry stores the same format', async () => {
    const { app, web, refuse } = await page();
    fireEvent.click(select());
    refuse.on = true;
    fireEvent.click(menuItems().find((i) => i.textContent?.includes('Year-month-day')) as HTMLElement);
    expect(app.ui.get().overlay).toBeNull();
    const toast = app.feedback.store.getState().toasts.at(-1);
    expect(toast?.key).toBe('save.failed');
    refuse.on = false;
    act(() => toast?.action?.run());
    expect(web.items.get('nivora.pref.dateFormat')).toBe('"ymd"');
    expect(select().textContent).toContain('Year-month-day');
  });
});
