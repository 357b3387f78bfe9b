// @vitest-environment jsdom
// The first-sync and import boot screens over fake gates and controllers.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { emptyFirstSyncView, type FirstSyncView } from '../../app/boot/first-sync';
import { retryDelaySec } from '../../app/boot/retry-countdown';
import { bareApp } from '../../app/testing/bare-app';
import { FirstSyncScreen, syncFailureCode, type FirstSyncGate } from './FirstSyncScreen';
import { ImportBootScreen, type ImportController, type ImportRunView } from './ImportBootScreen';

const made: { disposeAll(): void }[] = [];
afterEach(() => {
  cleanup();
  for (const m of made.splice(0)) m.disposeAll();
  vi.useRealTimers();
});

function mount(node: React.ReactNode) {
  const app = bareApp();
  made.push(app);
  render(<AppRoot container={app}>{node}</AppRoot>);
  return app;
}

const gate = (over: Partial<FirstSyncGate> = {}): FirstSyncGate => ({
  sourceName: 'Nivora Online', failures: 1, cause: 'network', lastTryAt: '2026-03-04T05:06:07.000Z',
  continueWithoutWaiting: vi.fn(), syncNow: vi.fn(async () => false), ...over,
});
const view = (over: Partial<FirstSyncView>): FirstSyncView => ({ ...emptyFirstSyncView, ...over });

describe('the first-sync screen', () => {
  it('shows the progress of a slow first sync and lets the user continue', () => {
    const g = gate();
    mount(<FirstSyncScreen view={view({ panel: 'sync', blocks: true, slow: true, canContinue: true, done: 40, total: 200, ratio: 0.2 })} gate={g} />);
    expect(screen.getByRole('heading', { name: 'Getting your data from Nivora Online' })).toBeTruthy();
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe('20');
    fireEvent.click(screen.getByRole('button', { name: 'Continue without waiting' }));
    expect(g.continueWithoutWaiting).toHaveBeenCalled();
  });

  it('counts down offline from the wait of its failure count, and tries now on request', async () => {
    vi.useFakeTimers();
    const g = gate({ failures: 3 });
    mount(<FirstSyncScreen view={view({ panel: 'offline', canContinue: true })} gate={g} />);
    const wait = retryDelaySec(2);
    expect(screen.getByText(`Trying again in ${wait} s`)).toBeTruthy();
    await act(async () => void vi.advanceTimersByTime(1000));
    expect(screen.getByText(`Trying again in ${wait - 1} s`)).toBeTruthy();
    const tryNow = screen.getByRole('button', { name: 'Try now' });
    expect(document.activeElement).toBe(tryNow);
    await act(async () => fireEvent.click(tryNow));
    expect(g.syncNow).toHaveBeenCalledTimes(1);
    expect(screen.getByText(`Trying again in ${retryDelaySec(3)} s`)).toBeTruthy();
  });

  it('shows a failed first sync with its code and time, and retries', () => {
    const g = gate({ cause: 'http' });
    mount(<FirstSyncScreen view={view({ panel: 'failed', canContinue: true })} gate={g} />);
    expect(screen.getByRole('alert').textContent).toContain('The first sync failed');
    fireEvent.click(screen.getByRole('button', { name: 'Technical details' }));
    expect(screen.getByText('sync_http_error')).toBeTruthy();
    expect(screen.getByText('2026-03-04 05:06')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect(g.syncNow).toHaveBeenCalledTimes(1);
  });

  it.each([['network', 'sync_timeout'], ['parse', 'sync_bad_response'], ['weird', 'sync_failed'], [null, 'sync_failed']])('cause %s reads %s', (cause, code) => {
    expect(syncFailureCode(cause)).toBe(code);
  });
});

function controller(initial: ImportRunView) {
  let state = initial;
  const listeners = new Set<() => void>();
  return {
    get: () => state,
    subscribe: (l: () => void) => (listeners.add(l), () => void listeners.delete(l)),
    set(next: Partial<ImportRunView>) {
      state = { ...state, ...next };
      listeners.forEach((l) => l());
    },
    reset: vi.fn(), start: vi.fn(async () => undefined), cancel: vi.fn(),
  } satisfies ImportController & { set(next: Partial<ImportRunView>): void };
}

describe('the import boot screen', () => {
  const running: ImportRunView = { phase: 'running', file: 'nivora.db', done: 30, total: 120, ratio: 0.25, failure: null };

  it('shows the run with its file and counts; cancel ends with a toast and onCanceled', () => {
    const c = controller(running);
    const onCanceled = vi.fn();
    const app = mount(<ImportBootScreen controller={c} onCanceled={onCanceled} onCompleted={vi.fn()} />);
    const toast = vi.spyOn(app.feedback, 'toast');
    expect(screen.getByText('From \u2066nivora.db\u2069')).toBeTruthy();
    expect(screen.getAllByText('30 of 120 items imported').length).toBeGreaterThan(0);
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(c.cancel).toHaveBeenCalled();
    act(() => c.set({ phase: 'canceled' }));
    expect(toast).toHaveBeenCalledWith({ tone: 'info', key: 'boot.importCanceled' });
    expect(onCanceled).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('heading')).toBeNull();
  });

  it('shows a file too large with the largest size, and retry resets and restarts', () => {
    const c = controller({ ...running, phase: 'failed', failure: { code: 'too_large', at: '2026-01-02T03:04:00Z' } });
    mount(<ImportBootScreen controller={c} onCanceled={vi.fn()} onCompleted={vi.fn()} />);
    expect(screen.getByRole('alert').textContent).toMatch(/too large to restore \(up to 32/);
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    expect([c.reset.mock.calls.length, c.start.mock.calls.length]).toEqual([1, 1]);
  });
});
