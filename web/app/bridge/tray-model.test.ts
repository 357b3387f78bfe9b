import { describe, expect, it, vi } from 'vitest';
import { createTrayController, runTrayAction, type TrayActions } from '../tray/tray-controller';
import { buildTrayModel, type TrayInputs } from './tray-model';
import { createTrayBridge } from './tray-bridge';

const i18n = (dir: 'ltr' | 'rtl' = 'ltr') => ({
  dir, tt: (key: string, p?: Readonly<Record<string, string | number>>) => (p ? `${key}:${Object.values(p).join(',')}` : key),
  fmt: { time: (v: Date | string | number) => new Date(v).toISOString().slice(11, 16) },
});
const NOW = new Date('2026-03-10T14:00:00.000Z');
const inputs = (over: Partial<TrayInputs> = {}): TrayInputs => ({
  i18n: i18n(), hotkey: 'Ctrl+Shift+Space', syncState: 'synced', pausedUntil: null, safeMode: false, stickyNext: true, ...over,
});
const rows = (model: ReturnType<typeof buildTrayModel>) =>
  model.items.map((i) => (i.kind === 'separator' ? '-' : `${i.id}${i.enabled ? '' : '(off)'}${i.kind === 'check' ? '[x]' : ''}${'hint' in i && i.hint ? `<${i.hint}>` : ''}`));

describe('buildTrayModel', () => {
  it.each([
    ['the plain menu', {}, ['addTask<Ctrl+Shift+Space>', 'show', 'compact', 'timer', 'stickyNext', '-', 'syncNow', 'pauseNotifications', '-', 'about', 'quit']],
    ['safe mode', { safeMode: true }, ['addTask<Ctrl+Shift+Space>', 'show', 'compact(off)', 'timer(off)', 'stickyNext(off)', '-', 'syncNow', 'pauseNotifications', '-', 'about', 'quit']],
    ['the device source', { syncState: 'local' }, ['addTask<Ctrl+Shift+Space>', 'show', 'compact', 'timer', 'stickyNext', '-', 'pauseNotifications', '-', 'about', 'quit']],
    ['offline, hotkey in conflict', { syncState: 'offline', hotkey: null }, ['addTask', 'show', 'compact', 'timer', 'stickyNext', '-', 'syncNow(off)', 'pauseNotifications', '-', 'about', 'quit']],
    ['an active pause', { pausedUntil: '2026-03-10T14:30:00.000Z' }, ['addTask<Ctrl+Shift+Space>', 'show', 'compact', 'timer', 'stickyNext', '-', 'syncNow', 'pauseNotifications[x]', '-', 'about', 'quit']],
  ] as const)('%s', (_name, over, expected) => {
    expect(rows(buildTrayModel(inputs(over), NOW))).toEqual(expected);
  });

  it('names the pause end, speaks the language direction and refuses an unknown sync state', () => {
    const model = buildTrayModel(inputs({ pausedUntil: '2026-03-10T14:30:00.000Z', i18n: i18n('rtl') }), NOW);
    expect(model.items.find((i) => i.kind === 'check')).toMatchObject({ label: 'os.pausedUntil:14:30' });
    expect([model.dir, model.rtl, model.tooltip]).toEqual(['rtl', true, 'app.name']);
    expect(() => buildTrayModel(inputs({ syncState: 'asleep' }), NOW)).toThrow('unknown sync state asleep');
  });
});

describe('the tray controller', () => {
  const actions = (over: Partial<TrayActions> = {}): TrayActions => ({
    showMain: vi.fn(async () => {}), openWindow: vi.fn(async () => {}), openCapture: vi.fn(async () => {}), syncNow: vi.fn(async () => {}),
    setPausedUntil: vi.fn(), pausedUntil: () => null, openAbout: vi.fn(async () => {}), quit: vi.fn(), report: vi.fn(), ...over,
  });

  it('ignores unknown ids, toggles the pause and reports a failed action', async () => {
    const a = actions({ pausedUntil: () => '2026-03-10T14:30:00.000Z', showMain: vi.fn(async () => { throw new Error('gone'); }) });
    expect(await runTrayAction('Show', a, NOW)).toBe('ignored');
    expect(await runTrayAction('pauseNotifications', a, NOW)).toBe('handled');
    expect(a.setPausedUntil).toHaveBeenCalledWith(null);
    expect(await runTrayAction('show', a, NOW)).toBe('failed');
    expect(a.report).toHaveBeenCalledWith('tray action failed: show', expect.any(Error));
  });

  it('sends a model once per content, again when the pause ends, and runs host actions', async () => {
    let listener = () => {};
    let action: (id: string) => void = () => {};
    const sent: string[] = [];
    const timers: { run: () => void }[] = [];
    let paused: string | null = '2026-03-10T14:30:00.000Z';
    const a = actions();
    const controller = createTrayController({
      tray: { setModel: async (m) => void sent.push(JSON.stringify(m)), onAction: (h) => ((action = h), () => {}) },
      clock: { now: () => (paused === null ? new Date('2026-03-10T14:30:00.000Z') : NOW) },
      inputs: () => inputs({ pausedUntil: paused }),
      subscribe: (l) => ((listener = l), () => {}),
      actions: a,
      report: vi.fn(),
      timers: { setTimeout: (run) => timers.push({ run }), clearTimeout: () => {} },
    });
    await controller.ready;
    listener();
    await controller.settled();
    expect(sent).toHaveLength(1);
    paused = null;
    timers.at(-1)?.run();
    action('addTask');
    await controller.settled();
    expect(sent).toHaveLength(2);
    expect(sent[1]).not.toContain('"check"');
    expect(a.openCapture).toHaveBeenCalledOnce();
    controller.dispose();
  });

  it('maps host errors and refuses a malformed model before the host', async () => {
    const invoke = vi.fn(async () => Promise.reject({ code: 'invalidArgument', message: 'an item has an unknown action id' }));
    const bridge = createTrayBridge(invoke, () => () => {});
    await expect(bridge.setModel(buildTrayModel(inputs(), NOW))).rejects.toMatchObject({ code: 'internal', nativeCode: 'invalidArgument', message: 'an item has an unknown action id' });
    await expect(bridge.setModel({ tooltip: 'x', dir: 'ltr', rtl: false, items: [] })).rejects.toMatchObject({ message: 'the tray model is malformed' });
    expect(invoke).toHaveBeenCalledOnce();
  });
});
