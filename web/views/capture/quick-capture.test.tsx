// @vitest-environment jsdom
// Quick capture on a real store: "Add task" opens it, presets become chips
// the user can drop, the list picker and Escape close one layer at a time.
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { WindowTree } from '../../shell/mount-window';
import { readCaptureLastList } from '../models/workspace-lookups';
import { openQuickCapture } from './capture-form';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'list.insert', row: { id: 'work', title: 'Work', order: 1 } },
];

afterEach(cleanup);
// Store round trips through the plugin harness can take a while on a busy machine.
configure({ asyncUtilTimeout: 8000 });

const field = () => document.querySelector('.dialog .quick-add__input') as HTMLInputElement;
const listButton = () => document.getElementById('anchor-qalist') as HTMLElement;
const escape = (target: Element) => act(() => void fireEvent.keyDown(target, { key: 'Escape', code: 'Escape' }));

// Each case runs several store round trips; a busy machine needs more than the default time.
describe('quick capture', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  async function shell() {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    await screen.findByRole('navigation', { name: 'Main navigation' });
    return w;
  }
  const stored = (w: Awaited<ReturnType<typeof shell>>, title: string) =>
    w.executor.select('SELECT list_id, due_date FROM tasks WHERE title = $1', [title]).then((rows) => rows[0]);

  it('opens from "Add task", adds to the default list and says where', async () => {
    const w = await shell();
    fireEvent.click(screen.getAllByRole('button', { name: 'Add task' })[0] as HTMLElement);
    await screen.findByRole('dialog', { name: 'Add task' });
    await waitFor(() => expect(document.activeElement).toBe(field()));
    expect(listButton().getAttribute('aria-label')).toBe('Add to list: Home');
    fireEvent.change(field(), { target: { value: 'Call Sam' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Add task' })).toBeNull());
    await waitFor(async () => expect(await stored(w, 'Call Sam')).toMatchObject({ list_id: 'home', due_date: null }));
    expect(await screen.findByText(/Added .*Call Sam.* to .*Home/)).toBeTruthy();
    expect(readCaptureLastList(w.app.platform.storage, w.app.source.id)).toBe('home');
  });

  it('shows a preset as chips; a dropped chip is not sent, the preset list still is', async () => {
    const w = await shell();
    act(() => openQuickCapture(w.app, { due: '2030-01-02', importance: 'high', list: 'work' }));
    await screen.findByRole('dialog', { name: 'Add task' });
    expect(listButton().textContent).toContain('Work');
    expect(document.querySelectorAll('.qa-preview .badge')).toHaveLength(2);
    fireEvent.click(screen.getByRole('button', { name: /Keep .*2030-01-02/ }));
    expect(document.querySelectorAll('.qa-preview .badge')).toHaveLength(1);
    fireEvent.change(field(), { target: { value: 'Plan trip' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(async () => expect(await stored(w, 'Plan trip')).toMatchObject({ list_id: 'work', due_date: null }));
    const [row] = await w.executor.select("SELECT importance FROM tasks WHERE title = 'Plan trip'", []);
    expect(row).toEqual({ importance: 'high' });
  });

  it('opens the list picker with Alt+Down on the list button only; Escape closes one layer at a time', async () => {
    const w = await shell();
    act(() => openQuickCapture(w.app, null));
    await screen.findByRole('dialog', { name: 'Add task' });
    act(() => void fireEvent.keyDown(field(), { key: 'ArrowDown', altKey: true }));
    expect(screen.queryByRole('menu', { name: 'Add to list' })).toBeNull();
    act(() => void fireEvent.keyDown(listButton(), { key: 'ArrowDown', altKey: true }));
    expect(await screen.findByRole('menu', { name: 'Add to list' })).toBeTruthy();
    escape(document.body);
    await waitFor(() => expect(screen.queryByRole('menu', { name: 'Add to list' })).toBeNull());
    expect(screen.getByRole('dialog', { name: 'Add task' })).toBeTruthy();

    fireEvent.click(listButton());
    fireEvent.click(await screen.findByRole('menuitemradio', { name: /Work/ }));
    await waitFor(() => expect(listButton().textContent).toContain('Work'));
    expect(readCaptureLastList(w.app.platform.storage, w.app.source.id)).toBe('work');
    escape(field());
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Add task' })).toBeNull());
  });

  it('puts the text back with its error when the add fails while the form is open', async () => {
    const w = await shell();
    act(() => openQuickCapture(w.app, null));
    await screen.findByRole('dialog', { name: 'Add task' });
    vi.spyOn(w.app.commands, 'run').mockResolvedValueOnce({ ok: false, error: new Error('refused'), cause: 'refused' as never, toastId: null });
    fireEvent.change(field(), { target: { value: 'Lost nothing' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    await waitFor(() => expect(field().value).toBe('Lost nothing'));
    expect(document.querySelector('.quick-add__error')?.textContent).toContain('Couldn’t add the task');
  });
});
