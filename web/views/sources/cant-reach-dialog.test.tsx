// @vitest-environment jsdom
// Opening a server that does not answer: the switch dialog hands over to the
// can't-reach dialog, which tells when the switch last tried.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { DataSourcesOverlay } from './DataSourcesOverlay';

const T0 = Date.parse('2026-05-04T10:00:00.000Z');

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(T0);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the can\'t-reach dialog', () => {
  // The host has no answer for the probe: the server counts as unreachable.
  it.each([
    ['at once', 0, 'Just now'],
    ['five minutes on', 5 * 60_000, '5 minutes ago'],
  ])('tells when the switch last tried, %s', async (_label, later, shown) => {
    const app = bareApp();
    app.platform.storage.write('nivora.pref.dataSources', [{ id: 'ds_a1', kind: 'server', label: 'Depot', url: 'https://depot.example.org' }]);
    app.ui.patch({ overlay: { type: 'switchSource', arg: 'ds_a1', from: 'settings' } });
    render(<AppRoot container={app}><DataSourcesOverlay /></AppRoot>);
    await act(async () => void fireEvent.click(await screen.findByText('Open Server “Depot”')));
    expect(await screen.findByText('Can’t reach “Depot”')).toBeTruthy();
    vi.setSystemTime(T0 + later);
    act(() => app.ui.patch({ overlay: null }));
    act(() => app.ui.patch({ overlay: { type: 'unreachable', arg: 'ds_a1' } }));
    const facts = [...document.querySelectorAll('.src-facts > *')].map((n) => n.textContent);
    expect(facts).toEqual(['Server address', 'https://depot.example.org', 'Last tried', shown]);
  });
});
