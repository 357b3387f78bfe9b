// @vitest-environment jsdom
// The appearance page on a real settings service: keyboard preview of
// themes, the dark-only theme, accents and the saving rule.
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { mountSettings, settingsApp } from '../testing/settings-app';

afterEach(cleanup);

const card = (id: string) => document.querySelector(`.theme-card[data-arg="${id}"]`) as HTMLElement;
const key = (el: Element, k: string) => act(() => void fireEvent.keyDown(el, { key: k, code: k === ' ' ? 'Space' : k }));
const calloutTitle = () => document.querySelector('.callout__title')?.textContent;
const modeOptions = () => [...document.querySelectorAll('[data-row="mode"] [role="radio"]')];

async function page(stored: Record<string, unknown> = {}) {
  const s = settingsApp(stored);
  mountSettings(s.app, 'appearance');
  // The section is its own chunk; its first import may be slow on a busy machine.
  await screen.findByRole('radiogroup', { name: 'Theme' }, { timeout: 10_000 });
  return s;
}

describe('the appearance page', () => {
  it('previews the next theme on ArrowRight and saves it with Space', async () => {
    const { app } = await page();
    card('simple').focus();
    key(card('simple'), 'ArrowRight');
    expect(document.activeElement).toBe(card('clean'));
    expect(calloutTitle()).toBe('Previewing Clean');
    expect(app.settings.get().theme).toBe('simple');
    key(card('clean'), ' ');
    expect(app.settings.get().theme).toBe('clean');
    expect(calloutTitle()).toBe('You’re using Clean');
    expect(card('clean').getAttribute('aria-checked')).toBe('true');
  });

  it('moves as a grid of four without wrapping', async () => {
    await page();
    card('simple').focus();
    key(card('simple'), 'ArrowDown');
    expect(document.activeElement).toBe(card('clay'));
    key(card('clay'), 'End');
    expect(document.activeElement).toBe(card('contrast'));
    key(card('contrast'), 'ArrowRight');
    expect(document.activeElement).toBe(card('contrast'));
  });

  it('disables the modes and shows dark for the dark-only theme, whatever the stored mode', async () => {
    const { app } = await page({ mode: 'light' });
    fireEvent.click(card('night'));
    expect(modeOptions().map((o) => o.getAttribute('aria-disabled'))).toEqual(['true', 'true', 'true']);
    expect(document.querySelector('[data-row="mode"] [aria-checked="true"]')?.getAttribute('data-arg')).toBe('dark');
    expect(card('simple').querySelector('.theme-prev')?.getAttribute('data-mode')).toBe('light');
    expect(card('night').querySelector('.theme-prev')?.getAttribute('data-mode')).toBe('dark');
    fireEvent.click(card('clean'));
    expect(document.querySelector('[data-row="mode"] [aria-checked="true"]')?.getAttribute('data-arg')).toBe('light');
    expect(app.settings.get().mode).toBe('light');
  });

  it('shows the first accent of the theme when the stored one is not its own, writing nothing', async () => {
    const { web } = await page({ accentByTheme: { simple: 'azure' } });
    const checked = document.querySelector('[data-row="accent"] [aria-checked="true"]');
    expect(checked?.getAttribute('aria-label')).toBe('Indigo');
    expect(web.items.get('nivora.pref.accentByTheme')).toBe('{"simple":"azure"}');
  });

  it('shows "Couldn’t save" when a theme is applied but not stored, and its retry stores it', async () => {
    const { app, web, refuse } = await page();
    refuse.on = true;
    fireEvent.click(card('forest'));
    expect(app.settings.get().theme).toBe('forest');
    const toast = app.feedback.store.getState().toasts.at(-1);
    expect(toast?.key).toBe('save.failed');
    refuse.on = false;
    act(() => toast?.action?.run());
    expect(web.items.get('nivora.pref.theme')).toBe('"forest"');
  });
});
