// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ChipGroup, FilterChip } from './FilterChip';
import { ColourPicker, gridTracks } from './ColourPicker';
import { LevelPicker, toggleLevel } from './LevelPicker';
import { renderKit } from './kit-test-support';
import { NavItem } from './NavItem';
import { RadioGroup, Segmented } from './ChoiceGroup';

afterEach(cleanup);

const checkedOf = (role: string) => screen.getAllByRole(role).map((el) => el.getAttribute('aria-checked'));

describe('Segmented and RadioGroup', () => {
  const options = [{ value: 'a', label: 'A' }, { value: 'b', label: 'B', disabled: true }, { value: 'c', label: 'C' }];

  it('selects past a disabled option with ArrowRight', () => {
    const onValueChange = vi.fn();
    renderKit(<Segmented options={options} defaultValue="a" onValueChange={onValueChange} label="Mode" />);
    const [a, , c] = screen.getAllByRole('radio');
    a?.focus();
    fireEvent.keyDown(a as HTMLElement, { key: 'ArrowRight' });
    expect(onValueChange).toHaveBeenCalledWith('c');
    expect(document.activeElement).toBe(c);
    expect(checkedOf('radio')).toEqual(['false', 'false', 'true']);
  });

  it('follows the text direction: ArrowLeft moves forward right to left', () => {
    document.documentElement.setAttribute('dir', 'rtl');
    try {
      const onValueChange = vi.fn();
      renderKit(<RadioGroup options={options} value="a" onValueChange={onValueChange} label="Mode" />, 'ar');
      const [a] = screen.getAllByRole('radio');
      fireEvent.keyDown(a as HTMLElement, { key: 'ArrowLeft' });
      expect(onValueChange).toHaveBeenCalledWith('c');
    } finally {
      document.documentElement.removeAttribute('dir');
    }
  });

  // Choosing the current or a disabled option, or a held Space, changes nothing.
  it.each([
    ['the current option by click', (r: HTMLElement[]) => fireEvent.click(r[0] as HTMLElement)],
    ['a disabled option by click', (r: HTMLElement[]) => fireEvent.click(r[1] as HTMLElement)],
    ['a held Space', (r: HTMLElement[]) => fireEvent.keyDown(r[2] as HTMLElement, { key: ' ', repeat: true })],
  ])('does nothing for %s', (_label, act) => {
    const onValueChange = vi.fn();
    renderKit(<Segmented options={options} value="a" onValueChange={onValueChange} />);
    act(screen.getAllByRole('radio'));
    expect(onValueChange).not.toHaveBeenCalled();
  });

  it('selects by Space on key-down and prevents the key-up click', () => {
    const onValueChange = vi.fn();
    renderKit(<Segmented options={options} value="a" onValueChange={onValueChange} />);
    const c = screen.getAllByRole('radio')[2] as HTMLElement;
    fireEvent.keyDown(c, { key: ' ' });
    expect(fireEvent.keyUp(c, { key: ' ' })).toBe(false);
    expect(onValueChange).toHaveBeenCalledWith('c');
  });
});

describe('chips', () => {
  it('selects chips of a single-choice group by arrows, and a chosen chip stays on when clicked', () => {
    function Group() {
      const [v, setV] = useState<string | null>('today');
      return (
        <ChipGroup label="When" mode="single" value={v} onValueChange={setV}>
          <FilterChip label="Today" arg="today" />
          <FilterChip label="Week" arg="week" />
        </ChipGroup>
      );
    }
    renderKit(<Group />);
    const [today, week] = screen.getAllByRole('radio');
    expect([today?.tabIndex, week?.tabIndex]).toEqual([0, -1]);
    fireEvent.keyDown(today as HTMLElement, { key: 'ArrowRight' });
    expect(checkedOf('radio')).toEqual(['false', 'true']);
    fireEvent.click(week as HTMLElement);
    expect(checkedOf('radio')).toEqual(['false', 'true']);
  });

  it('toggles a free chip as pressed and shows its check when on', () => {
    const onToggle = vi.fn();
    renderKit(<FilterChip label="Mine" on icon="obj.person" count={4} onToggle={onToggle} />);
    const chip = screen.getByRole('button', { name: /Mine/ });
    expect(chip.getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(chip);
    expect(onToggle).toHaveBeenCalledWith(false);
  });
});

describe('ColourPicker', () => {
  it('reads its columns from the grid template', () => {
    expect([gridTracks('28px 28px 28px'), gridTracks('none'), gridTracks('repeat(6, 28px) 20px')]).toEqual([3, null, 2]);
  });

  it('moves by 6 with ArrowDown in a grid of 6 columns and does not wrap from the last row', () => {
    const style = document.createElement('style');
    style.textContent = '.swatches { display: grid; grid-template-columns: 28px 28px 28px 28px 28px 28px; }';
    document.head.append(style);
    try {
      const onValueChange = vi.fn();
      renderKit(<ColourPicker value="red" onValueChange={onValueChange} />);
      const swatches = screen.getAllByRole('radio');
      expect(swatches).toHaveLength(12);
      fireEvent.focus(swatches[0] as HTMLElement);
      fireEvent.keyDown(swatches[0] as HTMLElement, { key: 'ArrowDown' });
      expect(onValueChange).toHaveBeenLastCalledWith('cyan');
      onValueChange.mockClear();
      fireEvent.keyDown(swatches[6] as HTMLElement, { key: 'ArrowDown' });
      expect(onValueChange).not.toHaveBeenCalled();
    } finally {
      style.remove();
    }
  });

  it('marks only the chosen swatch with a check', () => {
    renderKit(<ColourPicker value="teal" onValueChange={() => {}} />);
    const checked = screen.getAllByRole('radio').filter((s) => s.querySelector('svg') !== null);
    expect(checked.map((s) => s.getAttribute('aria-label'))).toEqual([screen.getByRole('radio', { checked: true }).getAttribute('aria-label')]);
  });

  it('counts a value that is not a slot as none', () => {
    renderKit(<ColourPicker value="chartreuse" none onValueChange={() => {}} />);
    const none = screen.getByRole('radio', { name: 'No color' });
    expect([none.getAttribute('aria-checked'), none.dataset.arg]).toEqual(['true', '']);
  });
});

describe('LevelPicker', () => {
  it('reports the sorted levels of a multiple picker', () => {
    expect(toggleLevel([3], 1)).toEqual([1, 3]);
    const onValueChange = vi.fn();
    renderKit(<LevelPicker kind="imp" multiple value={[3]} onValueChange={onValueChange} />);
    const opts = screen.getAllByRole('button');
    expect(opts.map((o) => o.dataset.arg)).toEqual(['imp:0', 'imp:1', 'imp:2', 'imp:3']);
    fireEvent.click(opts[1] as HTMLElement);
    expect(onValueChange).toHaveBeenCalledWith([1, 3]);
  });

  it('selects a single level by arrows', () => {
    const onValueChange = vi.fn();
    renderKit(<LevelPicker kind="urg" value={1} onValueChange={onValueChange} />);
    const group = screen.getByRole('radiogroup');
    const radios = screen.getAllByRole('radio');
    expect(group.getAttribute('aria-label')).toBeTruthy();
    fireEvent.keyDown(radios[1] as HTMLElement, { key: 'ArrowDown' });
    expect(onValueChange).toHaveBeenCalledWith(2);
  });
});

describe('NavItem', () => {
  it('gives an icon-only item its label as name and an inline-end tip', () => {
    renderKit(<NavItem icon="nav.upcoming" labelKey="common.close" iconOnly current act="goView" arg="upcoming" />);
    const item = screen.getByRole('button', { name: 'Close' });
    expect([item.dataset.tip, item.dataset.tipSide, item.getAttribute('aria-current')]).toEqual(['Close', 'end', 'page']);
  });

  it('drops the act and the click of a disabled item', () => {
    const onClick = vi.fn();
    renderKit(<NavItem labelKey="common.close" disabled act="goView" onClick={onClick} />);
    const item = screen.getByRole('button', { name: 'Close' });
    fireEvent.click(item);
    expect([item.dataset.act, onClick.mock.calls.length]).toEqual([undefined, 0]);
  });
});
