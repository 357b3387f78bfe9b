// @vitest-environment jsdom
// The keyboard and AI pages in a bare window: recording the capture hotkey
// and the provider cards that cannot be chosen.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { aiConsentFor } from '../../../ai/ai-consent';
import { AppRoot } from '../../../app/AppRoot';
import { bareApp } from '../../../app/testing/bare-app';
import { AiPage } from './AiPage';
import { KeyboardPage } from './KeyboardPage';

afterEach(cleanup);

function mount(page: 'keyboard' | 'ai', prefs: Record<string, unknown> = {}) {
  const app = bareApp();
  for (const [key, value] of Object.entries(prefs)) app.settings.set(key, value);
  render(<AppRoot container={app}>{page === 'keyboard' ? <KeyboardPage /> : <AiPage />}</AppRoot>);
  return app;
}

const press = (key: string, code: string, mods: Partial<KeyboardEventInit> = {}) =>
  act(async () => void fireEvent.keyDown(document.body, { key, code, ...mods }));

const recording = () => screen.queryByText('Press the new shortcut… (Esc cancels)');

describe('the keyboard page', () => {
  it('shows the single keys as key caps inside the description', () => {
    mount('keyboard');
    const desc = screen.getByText(/Use keys like/);
    expect([...desc.querySelectorAll('kbd')].map((k) => k.textContent)).toEqual(['C', '?']);
    expect(desc.textContent).not.toContain('object');
  });
});

describe('recording the capture hotkey', () => {
  it('ignores bare modifiers and keys without a modifier, then takes Ctrl+Alt+K', async () => {
    const app = mount('keyboard');
    fireEvent.click(screen.getByRole('button', { name: 'Change' }));
    expect(recording()).toBeTruthy();
    await press('Shift', 'ShiftLeft', { shiftKey: true });
    await press('k', 'KeyK');
    await press('Control', 'ControlLeft', { ctrlKey: true });
    expect(recording()).toBeTruthy();
    expect(app.settings.get().hotkey).toBe('Ctrl+Shift+Space');
    await press('k', 'KeyK', { ctrlKey: true, altKey: true });
    expect(recording()).toBeNull();
    expect(app.settings.get().hotkey).toBe('Ctrl+Alt+K');
    expect(document.querySelector('[data-hotkey]')?.getAttribute('data-hotkey')).toBe('Ctrl+Alt+K');
  });

  it('cancels on Escape and keeps the stored chord', async () => {
    const app = mount('keyboard', { hotkey: 'Ctrl+Alt+J' });
    fireEvent.click(screen.getByRole('button', { name: 'Change' }));
    await press('Escape', 'Escape');
    expect(recording()).toBeNull();
    expect(app.settings.get().hotkey).toBe('Ctrl+Alt+J');
  });

  it('resets to the default, and cannot reset the default', async () => {
    const app = mount('keyboard', { hotkey: 'Ctrl+Alt+J' });
    const reset = screen.getByRole('button', { name: 'Reset to default' }) as HTMLButtonElement;
    expect(reset.disabled).toBe(false);
    await act(async () => void fireEvent.click(reset));
    expect(app.settings.get().hotkey).toBe('Ctrl+Shift+Space');
    expect((screen.getByRole('button', { name: 'Reset to default' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('the AI page', () => {
  it('shows cloud as needing a source; choosing it or the coming-soon card writes nothing', () => {
    const app = mount('ai');
    const cloud = screen.getByRole('radio', { name: /Cloud/ });
    expect(cloud.getAttribute('aria-disabled')).toBe('true');
    expect(screen.getByText('Needs Nivora Online or a server with AI turned on.')).toBeTruthy();
    fireEvent.click(cloud);
    fireEvent.click(screen.getByRole('radio', { name: /On-device/ }));
    expect(app.settings.get().aiProvider).toBe('off');
    const consent = screen.getByRole('switch', { name: 'Allow sending task text to the cloud AI provider' });
    expect(consent.getAttribute('aria-disabled')).toBe('true');
    expect(screen.getByText('Needed only for the cloud provider.')).toBeTruthy();
  });

  it('chooses the demo provider', () => {
    const app = mount('ai');
    fireEvent.click(screen.getByRole('radio', { name: /Demo/ }));
    expect(app.settings.get().aiProvider).toBe('demo');
  });

  it('records the consent instant while cloud is chosen and clears it', () => {
    const app = mount('ai', { aiProvider: 'cloud' });
    const consent = screen.getByRole('switch', { name: 'Allow sending task text to the cloud AI provider' });
    fireEvent.click(consent);
    const at = app.settings.get().aiConsentAt as string;
    expect(Date.parse(at)).not.toBeNaN();
    expect(screen.getByText(/^Allowed on /)).toBeTruthy();
    fireEvent.click(consent);
    expect(app.settings.get().aiConsentAt).toBeNull();
  });

  it('shows a consent given without its server as off, and switching it on keeps the server', () => {
    const app = mount('ai', { aiProvider: 'cloud', aiConsentAt: '2026-11-01T00:00:00.000Z' });
    const consent = screen.getByRole('switch', { name: 'Allow sending task text to the cloud AI provider' });
    expect(consent.getAttribute('aria-checked')).toBe('false');
    fireEvent.click(consent);
    expect(aiConsentFor(app)).toBe(app.settings.get().aiConsentAt);
    expect(consent.getAttribute('aria-checked')).toBe('true');
  });
});
