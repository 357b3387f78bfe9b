// @vitest-environment jsdom
// The settings page in a bare window: navigation keys, search, the Escape
// chain and the target row.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { SettingsShell } from './SettingsShell';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function open(section = 'appearance', from: 'upcoming' | null = 'upcoming') {
  const app = bareApp();
  if (from) app.router.navigate({ view: from });
  app.router.navigate({ view: 'settings', section: section as never });
  render(<AppRoot container={app}><SettingsShell /></AppRoot>);
  return app;
}


describe('the settings shell', () => {
  it('shows the section header and focuses the heading', async () => {
    open('language');
    expect(await screen.findByRole('heading', { level: 1, name: 'Language and region' })).toBeTruthy();
    expect(document.activeElement?.id).toBe('set-title');
  });
});
