// @vitest-environment jsdom
// The settings page in a bare window: navigation keys, search, the Escape
// chain and the target row.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import type { SettingsSection } from '../../app/routing/route';
import { bareApp } from '../../app/testing/bare-app';
import { SettingsShell } from './SettingsShell';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function open(section: SettingsSection = 'appearance', from = true) {
  const app = bareApp();
  if (from) app.router.navigate({ view: 'settings', section });
  else app.router.replace({ view: 'settings', section });
  render(<AppRoot container={app}><SettingsShell /></AppRoot>);
  return app;
}

const key = (target: Element, k: string) => act(() => void fireEvent.keyDown(target, { key: k, code: k === ' ' ? 'Space' : k }));
const searchBox = () => screen.getByRole('searchbox') as HTMLInputElement;
const navItem = (section: string) => document.querySelector(`.settings-nav [data-arg="${section}"]`) as HTMLElement;
const tabbable = () => [...document.querySelectorAll('.settings-nav [data-act="setSection"]')].filter((e) => e.getAttribute('tabindex') !== '-1');
const type = (text: string) => act(() => void fireEvent.change(searchBox(), { target: { value: text } }));

describe('the settings shell', () => {
  it('shows the section header, focuses the heading and offers the way back', async () => {
    open('language');
    expect(await screen.findByRole('heading', { level: 1, name: 'Language and region' })).toBeTruthy();
    expect(document.activeElement?.id).toBe('set-title');
    expect(screen.getByRole('button', { name: /Back to Upcoming/ })).toBeTruthy();
  });

  it('moves through the items with arrows, wrapping, Home and End, and opens one with Space', () => {
    const app = open('appearance');
    navItem('appearance').focus();
    key(navItem('appearance'), 'ArrowUp');
    expect(document.activeElement).toBe(navItem('about'));
    key(navItem('about'), 'ArrowDown');
    expect(document.activeElement).toBe(navItem('appearance'));
    key(navItem('appearance'), 'End');
    key(navItem('about'), 'Home');
    key(navItem('appearance'), 'ArrowDown');
    key(navItem('language'), ' ');
    expect(app.router.current).toMatchObject({ view: 'settings', section: 'language' });
    expect(tabbable().map((e) => e.getAttribute('data-arg'))).toEqual(['language']);
  });

  it('lists "tray" results with badges, keeps only appearance in the tab order, and opens a row as target', () => {
    const app = open('language');
    type('tray');
    expect([...document.querySelectorAll('.set-result')].map((e) => e.getAttribute('data-arg'))).toEqual(['desktop#closeToTray', 'desktop#autostart']);
    expect(navItem('desktop').querySelector('.count')?.textContent).toContain('2');
    expect(navItem('appearance').classList.contains('is-dimmed')).toBe(true);
    expect(tabbable().map((e) => e.getAttribute('data-arg'))).toEqual(['appearance']);
    expect(screen.getByText('2 settings match “tray”')).toBeTruthy();
    fireEvent.click(document.querySelector('[data-arg="desktop#autostart"]') as HTMLElement);
    expect(app.router.current).toMatchObject({ view: 'settings', section: 'desktop' });
    expect(app.ui.get()).toMatchObject({ setQuery: '', setTarget: 'autostart' });
  });

  it('shows an empty state whose button clears the search and focuses the box', () => {
    const app = open();
    type('zzqx');
    expect(screen.getByText('No settings match “zzqx”')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Clear search' }));
    expect(app.ui.get().setQuery).toBe('');
    expect(document.activeElement).toBe(searchBox());
  });

  // Escape in the box keeps the text; the next clears it; the third closes.
  it('runs the Escape chain from the search box to the previous view', () => {
    const app = open('language');
    searchBox().focus();
    type('week');
    key(searchBox(), 'Escape');
    expect(app.ui.get().setQuery).toBe('week');
    expect(document.activeElement).toBe(navItem('appearance'));
    key(navItem('appearance'), 'Escape');
    expect(app.ui.get().setQuery).toBe('');
    key(navItem('language'), 'Escape');
    expect(app.router.current.view).toBe('upcoming');
  });

  it('closes to the workspace when there is no history, also from outside the page', () => {
    const app = open('appearance', false);
    key(document.body, 'Escape');
    expect(app.router.current).toMatchObject({ view: 'workspace' });
  });

  it('scrolls the target row 24 px below the top, focuses its control and clears it after 2.5 s', async () => {
    vi.useFakeTimers();
    const app = open('language');
    await act(async () => void (await vi.runOnlyPendingTimersAsync()));
    const body = document.querySelector('.settings-body') as HTMLElement;
    const row = document.createElement('div');
    row.dataset.row = 'digits';
    row.innerHTML = '<button type="button" disabled>x</button><button type="button">y</button>';
    body.append(row);
    body.getBoundingClientRect = () => ({ top: 100 }) as DOMRect;
    row.getBoundingClientRect = () => ({ top: 400 }) as DOMRect;
    act(() => app.ui.patch({ setTarget: 'digits' }));
    expect(body.scrollTop).toBe(276);
    expect(document.activeElement?.textContent).toBe('y');
    act(() => void vi.advanceTimersByTime(2499));
    expect(app.ui.get().setTarget).toBe('digits');
    act(() => void vi.advanceTimersByTime(1));
    expect(app.ui.get().setTarget).toBe('');
  });
});
