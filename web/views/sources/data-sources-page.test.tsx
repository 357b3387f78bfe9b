// @vitest-environment jsdom
// The data-sources page in the settings shell of a bare window: renaming a
// server in its row, and Escape ending only the renaming.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { z } from 'zod';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { SettingsShell } from '../settings/SettingsShell';

afterEach(cleanup);

const server = { id: 'ds_a1', kind: 'server', label: 'Office', url: 'https://tasks.example.org' };

async function openPage() {
  const app = bareApp();
  app.platform.storage.write('nivora.pref.dataSources', [server, { id: 'ds_b2', kind: 'server', label: 'Old', url: 'ftp://x' }]);
  app.router.navigate({ view: 'settings', section: 'data' });
  render(<AppRoot container={app}><SettingsShell /></AppRoot>);
  await screen.findByText('Server “Office”');
  return app;
}

const field = () => document.querySelector('input[data-input=srcRename]') as HTMLInputElement | null;
const key = (target: Element, k: string) => act(() => void fireEvent.keyDown(target, { key: k, code: k }));

describe('the data-sources page', () => {
  it('lists this device, the online service and the valid server, this device open', async () => {
    await openPage();
    const rows = [...document.querySelectorAll('[data-row^=src-]')].map((r) => r.getAttribute('data-row'));
    expect(rows).toEqual(['src-local', 'src-online', 'src-ds_a1']);
    expect(document.querySelector('[data-row=src-local]')?.textContent).toContain('Open now');
  });

  it.each([
    ['Enter saves the new name', 'Enter', 'Garage', 'Garage'],
    ['Escape keeps the old one and the page', 'Escape', 'Garage', 'Office'],
    ['blanks keep the old one', 'Enter', '   ', 'Office'],
  ])('%s', async (_label, end, typed, label) => {
    const app = await openPage();
    const open = document.querySelector('[data-act=srcOpen][data-arg=ds_a1]') as HTMLElement;
    expect(open.getAttribute('aria-label')).toBe('Open Server “Office”');
    key(open, 'F2');
    const input = field();
    expect(input).not.toBeNull();
    act(() => void fireEvent.change(input as HTMLInputElement, { target: { value: typed } }));
    key(input as HTMLInputElement, end);
    expect(field()).toBeNull();
    const stored = app.platform.storage.read('nivora.pref.dataSources', z.array(z.record(z.unknown())), []);
    expect(stored[0].label).toBe(label);
    expect(stored[1]).toEqual({ id: 'ds_b2', kind: 'server', label: 'Old', url: 'ftp://x' });
    expect(app.router.current.view).toBe('settings');
  });

  it('does not rename the online row with F2', async () => {
    await openPage();
    key(document.querySelector('[data-act=srcOpen][data-arg=online]') as HTMLElement, 'F2');
    expect(field()).toBeNull();
  });
});

