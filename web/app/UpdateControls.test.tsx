// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useSyncExternalStore } from 'react';
import { afterEach, expect, it, vi } from 'vitest';
import { messages } from '../../assets/catalogue/messages';
import { createI18n } from '../i18n/i18n';
import { createUiStore } from '../store/ui-store';
import { I18nProvider } from './AppRoot';
import { defaultBuildConfig } from './build/build-config';
import { originRestrictedFetch } from './diagnostics/support';
import { createAppLinks, type UpdateState } from './updates/update-check';
import { UpdateCallout, UpdateControl, type UpdateApp } from './UpdateControls';

afterEach(cleanup);

function setUp(answer: () => Promise<Response>) {
  const ui = createUiStore<{ setUpdate?: UpdateState }>({});
  const openExternal = vi.fn(() => Promise.resolve());
  const app: UpdateApp = {
    ui,
    appLinks: createAppLinks(defaultBuildConfig, { version: '2.0.0', date: null }),
    restrictedFetch: originRestrictedFetch(answer, { sources: [], updateManifestUrl: 'https://www.nivora.example/releases/latest.json' }),
    opener: { openExternal },
    raise: vi.fn(),
  };
  function About() {
    const state = useSyncExternalStore(ui.store.subscribe, ui.store.getState);
    return (
      <>
        <UpdateControl app={app} ui={state} />
        <UpdateCallout app={app} ui={state} />
      </>
    );
  }
  const i18n = createI18n({ lang: 'en', clock: { now: () => new Date(0) }, messages });
  render(<I18nProvider i18n={i18n}><About /></I18nProvider>);
  return { openExternal };
}

it('offers a newer version with a download that opens outside', async () => {
  const { openExternal } = setUp(() => Promise.resolve(Response.json({ version: '2.1.0', url: 'https://dl.example/nivora-2.1.0.tar' })));
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Check for updates' })));
  expect(screen.getByRole('status').textContent).toContain('Version 2.1.0 is available');
  expect((screen.getByRole('button', { name: 'Check for updates' }) as HTMLButtonElement).disabled).toBe(true);
  expect(screen.queryByRole('button', { name: /What’s new/ })).toBeNull();
  fireEvent.click(screen.getByRole('button', { name: 'Download update (opens in your browser)' }));
  expect(openExternal).toHaveBeenCalledWith('https://dl.example/nivora-2.1.0.tar');
});

it('shows a failed check with a retry, and up to date after it', async () => {
  const answer = vi.fn()
    .mockResolvedValueOnce(new Response('', { status: 500 }))
    .mockResolvedValueOnce(Response.json({ version: '2.0.0', url: 'https://dl.example/n' }));
  setUp(answer);
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Check for updates' })));
  expect(screen.getByText('Couldn’t check for updates')).toBeTruthy();
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Try again' })));
  expect(screen.getByText('Up to date')).toBeTruthy();
  expect(screen.queryByRole('status')).toBeNull();
});
