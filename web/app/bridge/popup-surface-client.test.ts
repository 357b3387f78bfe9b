// The owner's menu-window client: the open's race between the host's answer,
// its ready event and the time-out; and the closes of one request.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeEventBus as bus } from '../testing/event-bus';
import { createPopupSurfaceApi, createPopupSurfaceClient } from './popup-surface-client';

function setup(answer: () => Promise<unknown>) {
  const events = bus();
  const calls: [string, unknown][] = [];
  const invoke = vi.fn((cmd: string, args: unknown) => {
    calls.push([cmd, args]);
    return cmd === 'popup_surface_open' ? answer() : Promise.resolve(null);
  });
  const client = createPopupSurfaceClient({ invoke: invoke as never, listen: events.listen, log: () => undefined });
  return { events, calls, client };
}

const req = { requestId: 'main:task_1:1' };

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('opening the menu window', () => {
  it('settles true when the ready event came before the true answer', async () => {
    let answer!: (v: unknown) => void;
    const { events, client, calls } = setup(() => new Promise((r) => (answer = r)));
    const opened = client.open(req);
    events.emit('popup:surface-ready', { requestId: 'other' });
    events.emit('popup:surface-ready', req);
    answer(true);
    await expect(opened).resolves.toBe(true);
    expect(events.count()).toBe(0);
    expect(calls.map(([c]) => c)).toEqual(['popup_surface_open']);
  });

  it('without a ready in 2000 ms settles false and sends the error close, and a late answer closes again', async () => {
    let answer!: (v: unknown) => void;
    const { client, calls } = setup(() => new Promise((r) => (answer = r)));
    const opened = client.open(req);
    await vi.advanceTimersByTimeAsync(1999);
    expect(calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    await expect(opened).resolves.toBe(false);
    answer(true);
    await vi.runAllTimersAsync();
    expect(calls.slice(1)).toEqual([
      ['popup_surface_close', { requestId: req.requestId, reason: 'error' }],
      ['popup_surface_close', { requestId: req.requestId, reason: 'error' }],
    ]);
  });

  it.each([
    ['a false answer', () => Promise.resolve(false)],
    ['a failed open', () => Promise.reject(new Error('no'))],
  ])('%s settles false', async (_name, answer) => {
    const { client } = setup(answer);
    await expect(client.open(req)).resolves.toBe(false);
  });

  it('hands on closes of its own request with well-formed selections only', () => {
    const { events, client } = setup(() => Promise.resolve(true));
    const seen: unknown[] = [];
    const stop = client.onClosed(req.requestId, (reason, selection) => seen.push([reason, selection]));
    events.emit('popup:surface-closed', { requestId: req.requestId, reason: 'select', selection: { index: 1, level: 'sub', submenuId: 'c', x: 1 } });
    events.emit('popup:surface-closed', { requestId: req.requestId, reason: 'select', selection: { index: 1.5, level: 'parent' } });
    events.emit('popup:surface-closed', { requestId: req.requestId, reason: 'later' });
    events.emit('popup:surface-closed', { requestId: 'other', reason: 'escape' });
    stop();
    events.emit('popup:surface-closed', { requestId: req.requestId, reason: 'escape' });
    expect(seen).toEqual([['select', { index: 1, level: 'sub', submenuId: 'c' }], ['select', undefined]]);
  });
});

describe('the menu window page API', () => {
  it('sends its commands with their arguments and filters empty ids', async () => {
    const events = bus();
    const invoke = vi.fn((_cmd: string, _args: unknown) => Promise.resolve(null));
    const api = createPopupSurfaceApi(invoke as never, async (e, fn) => events.listen(e, fn));
    const ids: string[] = [];
    await api.subscribe((id) => ids.push(id));
    events.emit('popup:surface-update', { requestId: '' });
    events.emit('popup:surface-update', { requestId: 'r' });
    await api.ready('r', { width: 10, height: 20 });
    await api.close('r', 'select', { index: 0, level: 'parent' });
    await api.close('r', 'escape');
    expect(ids).toEqual(['r']);
    expect(invoke.mock.calls).toEqual([
      ['popup_surface_ready', { requestId: 'r', width: 10, height: 20 }],
      ['popup_surface_close', { requestId: 'r', reason: 'select', selection: { index: 0, level: 'parent' } }],
      ['popup_surface_close', { requestId: 'r', reason: 'escape' }],
    ]);
  });
});
