import { describe, expect, it, vi } from 'vitest';
import type { SaveJournalEntry } from '../../commands/save-journal';
import { createQuitCoordinator, type QuitApp } from './quit-coordinator';

type Options = {
  closeToTray?: 'tray' | 'quit';
  windows?: { label: string; visible: boolean }[];
  flushed?: boolean;
  journal?: SaveJournalEntry[];
  noticeShown?: boolean;
  tasks?: { id: string; title: string }[];
};

function appOver(o: Options = {}) {
  const invoked: [string, unknown][] = [];
  const toasts: string[] = [];
  const errors: { key: string; group?: string | null; params?: unknown }[] = [];
  const storage = new Map<string, unknown>(o.noticeShown ? [['nivora.device.closeNotice', true]] : []);
  const lifecycle = {
    windowLabel: 'main',
    onQuitRequested: vi.fn(() => () => {}),
    onCloseRequested: vi.fn(() => () => {}),
    quitWindows: async () => o.windows ?? [{ label: 'main', visible: true }],
    finishQuit: vi.fn(async () => void invoked.push(['app_quit', undefined])),
    cancelQuit: vi.fn(),
    setAutostart: vi.fn(async () => {}),
  };
  const app: QuitApp = {
    platform: {
      lifecycle,
      windows: { focus: async () => void invoked.push(['focus', 'main']) },
      journal: { count: async () => 0 },
      storage: {
        read: <T,>(key: string, _schema: unknown, fallback: T) => (storage.has(key) ? (storage.get(key) as T) : fallback),
        write: (key: string, value: unknown) => (storage.set(key, value), { ok: true as const }),
      } as QuitApp['platform']['storage'],
      invoke: async (cmd, args) => (invoked.push([cmd, args]), null),
    },
    settings: { get: () => ({ closeToTray: o.closeToTray ?? 'tray', hotkey: 'Ctrl+Shift+Space', autostart: false }), prefs: { subscribe: () => () => {} } },
    feedback: {
      toast: (t) => (toasts.push(t.key), 't'),
      error: (e) => (errors.push(e), 'e'),
    },
    commands: { journal: { entries: async () => o.journal ?? [] }, has: () => true, register: () => {}, run: async () => ({ ok: true }) },
    data: { load: async () => {}, snapshot: () => ({ tasks: o.tasks ?? [] }) },
  };
  const broker = { all: vi.fn(async () => o.flushed ?? true) };
  const coordinator = createQuitCoordinator(() => app, broker);
  return { coordinator, invoked, toasts, errors, storage, lifecycle };
}

const acks = (invoked: [string, unknown][]) => invoked.filter(([c]) => c === 'main_close_ack').map(([, a]) => a);
const mainOnly = [{ label: 'main', visible: true }];
const withSticky = [{ label: 'main', visible: true }, { label: 'sticky-1', visible: true }];
const lastTask = [{ label: 'main', visible: false }, { label: 'task-a', visible: true }, { label: 'capture', visible: true }];

describe('quit coordinator: close requests', () => {
  it.each([
    ['main, to the tray', 'tray', mainOnly, 'main', true, { action: 'hide', label: 'main' }, false],
    ['main, quitting, a sticky still shows', 'quit', withSticky, 'main', true, { action: 'hide', label: 'main' }, false],
    ['main, quitting, alone', 'quit', mainOnly, 'main', true, { action: 'quit', label: 'main' }, true],
    ['main whose windows did not flush: no answer', 'tray', mainOnly, 'main', false, null, false],
    ['the last task window, quitting', 'quit', lastTask, 'task-a', true, { action: 'quit', label: 'task-a' }, true],
    ['a task window that did not flush is refused', 'quit', lastTask, 'task-a', false, { action: 'refuse', label: 'task-a' }, false],
    ['a sticky that did not flush stays open', 'quit', [{ label: 'sticky-1', visible: true }], 'sticky-1', false, { action: 'refuse', label: 'sticky-1' }, false],
    ['the last sticky, to the tray', 'tray', [{ label: 'sticky-1', visible: true }], 'sticky-1', true, { action: 'hide', label: 'sticky-1' }, false],
  ] as const)('%s', async (_name, closeToTray, windows, label, flushed, ack, quits) => {
    const { coordinator, invoked } = appOver({ closeToTray, windows: [...windows], flushed });
    await coordinator.close(label);
    expect(acks(invoked)).toEqual(ack ? [ack] : []);
    await vi.waitFor(() => expect(invoked.some(([c]) => c === 'app_quit')).toBe(quits));
  });

  it('shows the close-to-tray notice once, only for main with closeToTray "tray"', async () => {
    const first = appOver();
    await first.coordinator.close('main');
    expect(first.toasts).toEqual(['set.desk.trayDesc']);
    expect(first.storage.get('nivora.device.closeNotice')).toBe(true);
    await first.coordinator.close('main');
    expect(first.toasts).toHaveLength(1);
    const quitPref = appOver({ closeToTray: 'quit', windows: withSticky });
    await quitPref.coordinator.close('main');
    expect(quitPref.toasts).toEqual([]);
  });

  it('a flushed task window with a failed write names the task and offers a retry', async () => {
    const entry = { id: 'j1', entity: 'task', entityId: 'a', field: 'notes', value: 'x' } as unknown as SaveJournalEntry;
    const { coordinator, errors } = appOver({ windows: withSticky, journal: [entry], tasks: [{ id: 'a', title: 'Plan' }] });
    await coordinator.close('task-a');
    expect(errors).toEqual([expect.objectContaining({ key: 'toast.saveFailed', group: 'task-window:a', params: { title: '\u2068Plan\u2069' } })]);
  });

  it('a failed close reports through the store and the generic error', async () => {
    const { coordinator, errors } = appOver({ flushed: false });
    await coordinator.close('main');
    expect(coordinator.store.getState().error).toBe(true);
    expect(errors).toEqual([{ key: 'admin.err.generic', group: 'quit' }]);
  });

  it('cancel while not busy also drops a pending relaunch', async () => {
    const { coordinator, lifecycle } = appOver();
    coordinator.setPendingCounter(async () => 2);
    await coordinator.request();
    expect(coordinator.store.getState().dialog).toEqual({ pending: 2, failed: 0, idleMinutes: 0, first: 'sync.now' });
    coordinator.cancel();
    expect(coordinator.store.getState().dialog).toBeNull();
    expect(lifecycle.cancelQuit).toHaveBeenCalledOnce();
  });
});
