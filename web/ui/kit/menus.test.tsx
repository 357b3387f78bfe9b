// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createOverlayStack } from '../overlay/overlay-stack';
import { Menu } from './Menu';
import { MenuPopover } from './MenuPopover';
import type { MenuEntry } from './menu-model';
import { renderKit } from './kit-test-support';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const sortMenu: MenuEntry[] = [
  { header: 'common.sort' },
  { label: 'Alpha', user: true, radio: true, checked: true },
  { label: 'Beta', user: true, radio: true, checked: false },
  { label: 'Gamma', user: true, radio: true, checked: false },
  '-',
  { label: 'Bravo', user: true, hint: 'Mod+Shift+B' },
  { label: 'Delta', user: true, disabled: true, reason: 'common.close' },
  { label: 'More', user: true, sub: true },
];

const focused = () => document.activeElement?.textContent ?? '';
const key = (k: string) => fireEvent.keyDown(document.activeElement as Element, { key: k });

describe('Menu', () => {
  it('groups a header and its radio items under one labelled group', () => {
    renderKit(<Menu items={sortMenu} label="common.sort" />);
    const group = screen.getByRole('group');
    expect(group.getAttribute('aria-labelledby')).toBe(document.querySelector('.menu-label')?.id);
    expect(screen.getAllByRole('menuitemradio').map((el) => [el.textContent, el.getAttribute('aria-checked')]))
      .toEqual([['Alpha', 'true'], ['Beta', 'false'], ['Gamma', 'false']]);
    expect(screen.getAllByRole('separator')).toHaveLength(1);
  });

  it('states shortcuts, disabled reasons and submenus', () => {
    renderKit(<Menu items={sortMenu} />);
    const bravo = screen.getByRole('menuitem', { name: /Bravo/ });
    expect(bravo.getAttribute('aria-keyshortcuts')).toBe('Control+Shift+B');
    expect([...bravo.querySelectorAll('kbd')].map((k) => k.textContent)).toEqual(['Ctrl', 'Shift', 'B']);
    const delta = screen.getByRole('menuitem', { name: /Delta/ });
    expect([delta.getAttribute('aria-disabled'), delta.dataset.tip]).toEqual(['true', 'Close']);
    expect(screen.getByRole('menuitem', { name: /More/ }).querySelector('.menu-item__sub')).not.toBeNull();
  });

  // Arrows wrap, typeahead jumps by label, Enter picks, a disabled item does nothing.
  it('moves by arrows and typeahead and picks by Enter', () => {
    const onSelect = vi.fn();
    const onSubmenu = vi.fn();
    renderKit(<Menu items={sortMenu} onSelect={onSelect} onSubmenu={onSubmenu} />);
    (screen.getAllByRole('menuitemradio')[0] as HTMLElement).focus();
    key('ArrowUp');
    expect(focused()).toBe('More');
    key('ArrowDown');
    expect(focused()).toBe('Alpha');
    key('g');
    expect(focused()).toBe('Gamma');
    key('End');
    key('ArrowUp');
    expect(focused()).toBe('Delta');
    key('Enter');
    expect(onSelect).not.toHaveBeenCalled();
    key('ArrowDown');
    key('ArrowRight');
    expect(onSubmenu).toHaveBeenCalledWith(expect.objectContaining({ label: 'More' }), 7, 'keyboard');
    key('Home');
    key('Enter');
    expect(onSelect).toHaveBeenCalledWith(expect.objectContaining({ label: 'Alpha' }), 1, 'keyboard');
  });

  it('opens a submenu only after the hover delay', () => {
    vi.useFakeTimers();
    const onSubmenu = vi.fn();
    renderKit(<Menu items={sortMenu} onSubmenu={onSubmenu} />);
    const more = screen.getByRole('menuitem', { name: /More/ });
    fireEvent.pointerEnter(more);
    act(() => vi.advanceTimersByTime(100));
    fireEvent.pointerLeave(more);
    act(() => vi.advanceTimersByTime(200));
    expect(onSubmenu).not.toHaveBeenCalled();
    fireEvent.pointerEnter(more);
    act(() => vi.advanceTimersByTime(150));
    expect(onSubmenu).toHaveBeenCalledTimes(1);
  });
});

function MenuHost({ onSelect }: { onSelect: (label: string) => void }) {
  const [open, setOpen] = useState(false);
  const [stack] = useState(() => createOverlayStack(document));
  return (
    <div id="root">
      <button id="trigger" aria-haspopup="menu" onClick={() => setOpen(true)}>Open</button>
      <MenuPopover anchor="trigger" open={open} items={sortMenu} stack={stack}
        onSelect={(item) => onSelect(item.label)} onClose={() => setOpen(false)} />
    </div>
  );
}

describe('MenuPopover', () => {
  it('focuses the first item, reports the choice, closes and gives focus back', () => {
    const picked = vi.fn();
    renderKit(<MenuHost onSelect={picked} />);
    const trigger = screen.getByText('Open');
    trigger.focus();
    fireEvent.click(trigger);
    expect(focused()).toBe('Alpha');
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(screen.getByRole('menuitemradio', { name: /Beta/ }));
    expect(picked).toHaveBeenCalledWith('Beta');
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(trigger);
    expect(trigger.hasAttribute('aria-expanded')).toBe(false);
  });
});
