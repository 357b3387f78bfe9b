// @vitest-environment jsdom
// The main window's shell on a real store: navigation, shortcuts and the palette.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../app/AppRoot';
import type { WriteOp } from '../commands/store-shapes';
import { appsOnStore } from '../app/testing/app-on-store';
import { WindowTree } from './mount-window';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 'rent', listId: 'home', title: 'Pay rent', order: 0 } },
  { kind: 'task.setLists', taskId: 'rent', listIds: ['home'] },
];

afterEach(cleanup);

const key = (init: KeyboardEventInit & { code: string; key: string }, target: Element = document.body) =>
  act(() => void fireEvent.keyDown(target, init));

describe('the desktop shell', () => {
  const store = appsOnStore();

  async function shell() {
    const w = await store.open(seed);
    render(<AppRoot container={w.app}><WindowTree role="main" /></AppRoot>);
    return w;
  }

  it('navigates by the sidebar, by G sequences and by Ctrl+number', { timeout: 40_000 }, async () => {
    const { app } = await shell();
    expect(screen.getByRole('navigation', { name: 'Main navigation' })).toBeTruthy();
    expect(document.querySelector('.nav-item[aria-current="page"]')?.getAttribute('data-arg')).toBe('upcoming');
    key({ code: 'KeyG', key: 'g' });
    key({ code: 'KeyB', key: 'b' });
    expect(app.router.current.view).toBe('board');
    // The board's code loads on first use, slowly on a busy machine.
    expect(await screen.findByRole('heading', { level: 1, name: 'Board' }, { timeout: 30_000 })).toBeTruthy();
    key({ code: 'Digit3', key: '3', ctrlKey: true });
    expect(app.router.current.view).toBe('calendar');
    fireEvent.click(document.querySelector('.nav-item[data-arg="dashboard"]') as HTMLElement);
    expect(app.router.current.view).toBe('dashboard');
    key({ code: 'ArrowLeft', key: 'ArrowLeft', altKey: true });
    expect(app.router.current.view).toBe('calendar');
  });

  it('opens the palette with Ctrl+K, finds a task and opens it', async () => {
    const { app } = await shell();
    key({ code: 'KeyK', key: 'k', ctrlKey: true });
    const input = document.querySelector('.palette__input') as HTMLInputElement;
    expect(input).not.toBeNull();
    fireEvent.change(input, { target: { value: 'rent' } });
    // The task comes first; its sticky-note action row follows it.
    const [row] = screen.getAllByRole('option', { name: /Pay rent/ });
    expect(row.getAttribute('aria-selected')).toBe('true');
    key({ code: 'Enter', key: 'Enter' }, input);
    expect(document.querySelector('.palette')).toBeNull();
    expect(app.router.current).toMatchObject({ view: 'workspace', list: 'home', panel: { taskId: 'rent' } });
  });

  it('switches to commands on ">", back on Backspace, and changes the theme on its page', async () => {
    const { app } = await shell();
    key({ code: 'KeyK', key: 'k', ctrlKey: true });
    const input = document.querySelector('.palette__input') as HTMLInputElement;
    fireEvent.change(input, { target: { value: '>' } });
    expect(screen.getByRole('radio', { name: 'Commands' }).getAttribute('aria-checked')).toBe('true');
    key({ code: 'Backspace', key: 'Backspace' }, input);
    expect(screen.getByRole('radio', { name: 'Everything' }).getAttribute('aria-checked')).toBe('true');
    fireEvent.change(input, { target: { value: '>theme' } });
    fireEvent.click(screen.getByRole('option', { name: /Change theme/ }));
    fireEvent.click(screen.getByRole('option', { name: /Clean/ }));
    expect(app.settings.get().theme).toBe('clean');
    expect(document.querySelector('.palette')).toBeNull();
  });

  it('shows the shortcuts reference on "?", filters it, and closes it from the filter with Escape', async () => {
    await shell();
    key({ code: 'Slash', key: '?', shiftKey: true });
    const dialog = await screen.findByRole('dialog', { name: 'Keyboard shortcuts' });
    const filter = dialog.querySelector('input') as HTMLInputElement;
    fireEvent.change(filter, { target: { value: 'rename' } });
    expect([...dialog.querySelectorAll('.keys-row dt')].map((d) => d.textContent)).toEqual(['Rename', 'Rename a list or project']);
    fireEvent.change(filter, { target: { value: '' } });
    key({ code: 'Escape', key: 'Escape' }, filter);
    expect(screen.queryByRole('dialog', { name: 'Keyboard shortcuts' })).toBeNull();
  });

  it('lists theme names in Arabic in the appearance menu and applies a mode', async () => {
    const { app } = await shell();
    act(() => void app.settings.set('language', 'ar'));
    fireEvent.click(document.getElementById('anchor-appearance') as HTMLElement);
    const menu = await screen.findByRole('menu');
    expect(menu.textContent).toContain('بسيط');
    fireEvent.click(screen.getByRole('menuitemradio', { name: /داكن/ }));
    expect(app.settings.get().mode).toBe('dark');
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
