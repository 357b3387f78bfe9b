// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DirectionContext } from '../overlay/direction';
import { createOverlayStack } from '../overlay/overlay-stack';
import { Calendar } from './Calendar';
import { Combobox } from './Combobox';
import type { ComboChip, ComboItem } from './combobox-model';
import { DateField } from './DateField';
import { renderKit } from './kit-test-support';
import { Select } from './Select';
import { TimeField } from './TimeField';

afterEach(cleanup);

const active = () => document.activeElement as HTMLElement;
const key = (k: string, extra: object = {}) => fireEvent.keyDown(active(), { key: k, ...extra });

describe('Calendar', () => {
  it('always shows six weeks and marks today, the value and other months', () => {
    renderKit(<Calendar label="date.today" value="2025-01-20" today="2025-01-15" weekStart={0} onPick={vi.fn()} />);
    // The weekday names' row is hidden from assistive technology.
    expect(screen.getAllByRole('row')).toHaveLength(6);
    expect(screen.getAllByRole('gridcell')).toHaveLength(42);
    expect(screen.getByRole('gridcell', { current: 'date' }).dataset.date).toBe('2025-01-15');
    expect(screen.getByRole('gridcell', { selected: true }).dataset.date).toBe('2025-01-20');
    expect(document.querySelector('[data-date="2024-12-29"]')?.classList.contains('is-out')).toBe(true);
  });

  // PageDown from January 31 lands on February's last day; the grid follows the month.
  it('moves by keys across months and picks with Enter', () => {
    const onPick = vi.fn();
    const onMonthChange = vi.fn();
    renderKit(<Calendar label="date.today" value="2025-01-31" today="2025-01-15" weekStart={1} autoFocus onPick={onPick} onMonthChange={onMonthChange} />);
    expect(active().dataset.date).toBe('2025-01-31');
    key('PageDown');
    expect(active().dataset.date).toBe('2025-02-28');
    expect(onMonthChange).toHaveBeenCalledWith('2025-02');
    expect(screen.getByRole('grid').textContent).toContain('28');
    key('ArrowRight');
    expect(active().dataset.date).toBe('2025-03-01');
    key('Home');
    expect(active().dataset.date).toBe('2025-02-24');
    key('PageUp', { shiftKey: true });
    expect(active().dataset.date).toBe('2024-02-24');
    fireEvent.click(active());
    expect(onPick).toHaveBeenCalledWith('2024-02-24');
  });

  it('mirrors the horizontal arrows in Arabic', () => {
    renderKit(
      <DirectionContext.Provider value="rtl">
        <Calendar label="date.today" value="2025-01-10" today="2025-01-15" weekStart={6} autoFocus onPick={vi.fn()} />
      </DirectionContext.Provider>,
      'ar',
    );
    key('ArrowLeft');
    expect(active().dataset.date).toBe('2025-01-11');
  });
});

describe('DateField and TimeField', () => {
  it('opens by Alt+ArrowDown and names its value', () => {
    const onOpenChange = vi.fn();
    renderKit(<DateField id="due" value="2025-01-20" valueText="Jan 20" aria="date.today" placeholder="date.noDate" onOpenChange={onOpenChange} />);
    const button = screen.getByRole('button', { name: 'Today: Jan 20' });
    button.focus();
    key('ArrowDown');
    expect(onOpenChange).not.toHaveBeenCalled();
    key('ArrowDown', { altKey: true });
    expect(onOpenChange).toHaveBeenCalledWith(true, 'trigger');
    expect(button.getAttribute('aria-controls')).toBe('due-pop');
  });

  it.each([['7pm', '19:00'], ['٧:٣٠ م', '19:30'], ['25', null]])('commits %j as %j', (typed, want) => {
    const onCommit = vi.fn();
    renderKit(<TimeField value={null} onCommit={onCommit} />);
    const input = screen.getByRole('textbox');
    fireEvent.change(input, { target: { value: typed } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(onCommit).toHaveBeenCalledWith(want);
  });
});

describe('Select', () => {
  it('opens by ArrowDown with focus on the selected item and reports the choice', () => {
    const onValueChange = vi.fn();
    function Host() {
      const [stack] = useState(() => createOverlayStack(document));
      return (
        <div id="root">
          <Select value="Medium" selected="m" stack={stack} onValueChange={onValueChange}
            options={[{ value: 'l', label: 'imp.1' }, { value: 'm', label: 'imp.2' }, { value: 'h', label: 'imp.3', disabled: true }]} />
        </div>
      );
    }
    renderKit(<Host />);
    const trigger = screen.getByRole('button');
    trigger.focus();
    key('ArrowDown', { ctrlKey: true });
    expect(screen.queryByRole('menu')).toBeNull();
    key('ArrowDown');
    expect(active().getAttribute('aria-checked')).toBe('true');
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    key('ArrowUp');
    key('Enter');
    expect(onValueChange).toHaveBeenCalledWith('l');
    expect(screen.queryByRole('menu')).toBeNull();
  });
});

describe('Combobox', () => {
  const items: ComboItem[] = [
    { id: 'w', text: 'Work', selected: true, required: true },
    { id: 'h', text: 'Home' },
    { id: 'x', text: 'Errands', selected: true },
  ];
  function Host({ onRemove, onAdd, onCreate }: { onRemove: (id: string) => void; onAdd: (i: ComboItem) => void; onCreate: (t: string) => void }) {
    const [chips, setChips] = useState<ComboChip[]>([{ id: 'w', text: 'Work' }, { id: 'x', text: 'Errands' }]);
    const [stack] = useState(() => createOverlayStack(document));
    return (
      <div id="root">
        <Combobox aria="common.add" popupLabel="common.add" createLabel="common.add" items={items} chips={chips} stack={stack}
          onAdd={onAdd} onCreate={onCreate}
          onRemove={(id) => {
            onRemove(id);
            setChips((c) => c.filter((x) => x.id !== id));
          }} />
      </div>
    );
  }

  it('Backspace in the empty input goes to the last chip, and on a chip removes it', () => {
    const onRemove = vi.fn();
    renderKit(<Host onRemove={onRemove} onAdd={vi.fn()} onCreate={vi.fn()} />);
    const input = screen.getByRole('combobox');
    input.focus();
    key('Backspace');
    expect(active().className).toBe('badge__x');
    key('Backspace');
    expect(onRemove).toHaveBeenCalledWith('x');
    expect(active().closest('.badge')?.textContent).toBe('Work');
    key('Delete');
    expect(active()).toBe(input);
  });

  it('opens by ArrowDown, ignores a required item, toggles others and creates from the query', () => {
    const onRemove = vi.fn();
    const onAdd = vi.fn();
    const onCreate = vi.fn();
    renderKit(<Host onRemove={onRemove} onAdd={onAdd} onCreate={onCreate} />);
    const input = screen.getByRole('combobox');
    input.focus();
    key('ArrowDown');
    expect(input.getAttribute('aria-expanded')).toBe('true');
    expect(input.getAttribute('aria-activedescendant')).toBe(screen.getAllByRole('option')[0]?.id);
    key('Enter');
    expect([onAdd, onRemove].map((f) => f.mock.calls.length)).toEqual([0, 0]);
    key('ArrowDown');
    key('Enter');
    expect(onAdd).toHaveBeenCalledWith(expect.objectContaining({ id: 'h' }));
    fireEvent.change(input, { target: { value: ' Gym ' } });
    expect(screen.getAllByRole('option')).toHaveLength(1);
    key('Enter');
    expect(onCreate).toHaveBeenCalledWith('Gym');
    expect((input as HTMLInputElement).value).toBe('');
  });
});
