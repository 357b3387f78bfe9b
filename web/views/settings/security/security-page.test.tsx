// @vitest-environment jsdom
// The security page by lock state, the PIN field's digit folding, and the PIN
// dialog's outcomes through the real lock controller and Node's WebCrypto.
import { webcrypto } from 'node:crypto';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createApp, type AppContainer } from '../../../app/app';
import { AppRoot } from '../../../app/AppRoot';
import { createDesktopPlatform } from '../../../app/bridge/platform';
import { bareApp } from '../../../app/testing/bare-app';
import { createDeviceStorage } from '../../../store/device-storage';
import { memoryWebStorage } from '../../../store/testing/memory-web-storage';
import { createPinKit, type PinCrypto } from '../../../lock/pin-kit';
import { lockOf } from './lock-hooks';
import { currentPinError } from './pin-dialog-text';
import { SecurityOverlays } from './SecurityOverlays';
import { LockedItemsList, SecurityPage } from './SecurityPage';

afterEach(cleanup);

/** A window whose page storage can fill up, as a browser's does past its quota. */
function appWithStorage() {
  const backing = memoryWebStorage();
  let full = false;
  const web = { ...backing, setItem: (k: string, v: string) => {
    if (full) throw new DOMException('full', 'QuotaExceededError');
    backing.setItem(k, v);
  }, get length() { return backing.length; } };
  const platform = createDesktopPlatform({
    identity: 'release', os: 'linux', invoke: vi.fn(() => Promise.resolve(null)), listen: () => () => {}, guardTarget: null,
    storage: createDeviceStorage(() => web, () => {}),
  });
  return { app: createApp(platform, null, { role: 'main', source: 'device' }), fill: () => void (full = true) };
}

function mount(app: AppContainer = bareApp()) {
  const kit = createPinKit(webcrypto as unknown as PinCrypto, 1000);
  if (kit === null) throw new Error('WebCrypto is missing');
  lockOf(app).attachPinKit(kit);
  render(<AppRoot container={app}><SecurityPage /><SecurityOverlays /></AppRoot>);
  return app;
}

const field = (name: string) => document.querySelector<HTMLInputElement>(`input[data-pin="${name}"]`);
const type = (name: string, text: string) => {
  const input = field(name);
  if (!input) throw new Error(`no ${name} field`);
  fireEvent.change(input, { target: { value: text } });
};

describe('the security page', () => {
  it('without a PIN offers only to set one; the set dialog folds Arabic digits and sets it', async () => {
    const app = mount();
    expect(screen.getByText('Not set')).toBeTruthy();
    expect(screen.getByText('Nothing is locked')).toBeTruthy();
    expect((document.getElementById('anc-cfg-autolock') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Set PIN' }));
    type('new', '١٢٣x٤');
    expect(field('new')?.value).toBe('1234');
    type('confirm', '1234');
    await act(async () => {
      fireEvent.click(screen.getAllByRole('button', { name: 'Set PIN' }).at(-1) as HTMLElement);
    });
    await waitFor(() => expect(lockOf(app).get()).toMatchObject({ hasPin: true, unlocked: true }), { timeout: 20_000 });
    expect(screen.getByText('Set')).toBeTruthy();
    expect(screen.getByText('Unlocked')).toBeTruthy();
  });

  it('names each locked item with its icon or colour, and a loose list as a list', () => {
    render(<AppRoot container={bareApp()}><LockedItemsList items={[
      { id: 'p1', kind: 'project', name: 'Home', project: '', colour: null },
      { id: 'l1', kind: 'list', name: 'Bills', project: 'Home', colour: 'teal' },
      { id: 'l2', kind: 'list', name: 'Diary', project: '', colour: null },
    ]} /></AppRoot>);
    const rows = [...document.querySelectorAll('.form-row')];
    expect(rows.map((r) => r.textContent)).toEqual([
      expect.stringContaining('Home'), expect.stringContaining('List in Home'), expect.stringMatching(/Diary.*List/),
    ]);
    expect(rows.map((r) => r.querySelector('.form-row__label svg.icon, .form-row__label .dot')?.tagName.toLowerCase())).toEqual(['svg', 'span', 'span']);
    expect(document.querySelector('[data-missing]')).toBeNull();
    expect(rows[2]?.textContent).not.toContain('List in');
  });

  it('shows the wrong-PIN texts by tries left and the wait', () => {
    const rows: [Parameters<typeof currentPinError>[0], string | null][] = [
      [{ outcome: 'wrong', triesLeftBeforeWait: 4 }, 'pin.err.incorrect'],
      [{ outcome: 'wrong', triesLeftBeforeWait: 2 }, 'lock.wrongPin'],
      [{ outcome: 'not-saved' }, 'admin.err.generic'],
      [{ outcome: 'format' }, 'lock.pinRule'],
      [null, null],
    ];
    for (const [outcome, key] of rows) expect(currentPinError(outcome, 'remove', null)?.key ?? null).toBe(key);
    expect(currentPinError({ outcome: 'format' }, 'set', null)).toBeNull();
    expect(currentPinError(null, 'remove', '0:30')).toEqual({ key: 'lock.tooMany', params: { time: '0:30' } });
  });

  it('with the storage full, keeps the menu open with a warning and leaves the PIN dialog disabled', async () => {
    const { app, fill } = appWithStorage();
    mount(app);
    expect(await lockOf(app).setPin('1234')).toBe('set');
    fill();
    fireEvent.click(document.getElementById('anc-cfg-autolock') as HTMLElement);
    fireEvent.click(await screen.findByRole('menuitemradio', { name: 'Immediately' }));
    const warnings = app.feedback.store.getState().toasts.filter((t) => t.tone === 'warning');
    expect(warnings.map((t) => t.key)).toEqual(['admin.err.generic']);
    expect(screen.getByRole('menuitemradio', { name: 'Immediately' })).toBeTruthy();
    act(() => app.ui.patch({ overlay: { type: 'pinRemove' } }));
    type('current', '1234');
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Remove PIN' })));
    await screen.findByText('Couldn’t complete that. Try again.');
    expect(field('current')?.disabled).toBe(true);
    expect(screen.getByRole('button', { name: 'Remove PIN' }).hasAttribute('disabled')).toBe(true);
    expect(lockOf(app).get().hasPin).toBe(true);
  });
});
