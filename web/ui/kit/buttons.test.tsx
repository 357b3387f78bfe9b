// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Button } from './Button';
import { CheckField, CheckboxControl } from './Checkbox';
import { IconButton } from './IconButton';
import { renderKit } from './kit-test-support';
import { SettingsToggleRow } from './SettingsRow';
import { TaskCheck } from './TaskCheck';
import { Toolbar } from './Toolbar';

afterEach(cleanup);

describe('Button', () => {
  it('keeps a button with a disabled reason focusable, shows the reason and ignores clicks', () => {
    const onClick = vi.fn();
    renderKit(<Button label="Save" act="save" disabledReason="Nothing changed" cls="mine" onClick={onClick} />);
    const b = screen.getByRole('button', { name: 'Save' });
    expect(b.hasAttribute('disabled')).toBe(false);
    expect(b.getAttribute('aria-disabled')).toBe('true');
    expect(b.dataset.tip).toBe('Nothing changed');
    expect(b.getAttribute('aria-description')).toBe('Nothing changed');
    expect(b.dataset.act).toBeUndefined();
    expect(b.className).toBe('btn btn--secondary is-disabled');
    b.focus();
    expect(document.activeElement).toBe(b);
    fireEvent.click(b);
    expect(onClick).not.toHaveBeenCalled();
  });

  it('keeps a busy button labelled with a spinner before the label, and Enter does nothing', () => {
    const onClick = vi.fn();
    renderKit(<Button label="Send" variant="primary" busy onClick={onClick} />);
    const b = screen.getByRole('button', { name: 'Send' });
    expect(b.className).toBe('btn btn--primary btn--busy');
    expect(b.getAttribute('aria-busy')).toBe('true');
    expect([...b.children].map((c) => c.className)).toEqual(['spinner spinner--sm', '']);
    const enter = fireEvent.keyDown(b, { key: 'Enter' });
    expect(enter).toBe(false);
    expect(onClick).not.toHaveBeenCalled();
  });

  // The states each map to their own attribute; a link takes aria-disabled, never disabled.
  it.each([
    ['pressed', { pressed: true }, 'aria-pressed', 'true'],
    ['collapsed', { expanded: false }, 'aria-expanded', 'false'],
    ['menu', { popup: 'menu' as const }, 'aria-haspopup', 'menu'],
    ['loading', { loading: true }, 'aria-busy', 'true'],
    ['disabled link', { href: '#x', disabled: true }, 'aria-disabled', 'true'],
  ])('reflects the %s state', (_label, props, attr, value) => {
    renderKit(<Button label="Go" {...props} />);
    const el = screen.getByText('Go').parentElement as HTMLElement;
    expect(el.getAttribute(attr)).toBe(value);
    expect(el.hasAttribute('disabled')).toBe(false);
  });

  it('opens an external link in a new context without an opener', () => {
    renderKit(<Button label="Site" href="https://example.org" external />);
    const a = screen.getByRole('link', { name: 'Site' });
    expect([a.getAttribute('target'), a.getAttribute('rel')]).toEqual(['_blank', 'noopener noreferrer']);
  });
});

describe('IconButton', () => {
  it('names itself by its label, tips it and states its shortcut in PC key names', () => {
    renderKit(<IconButton icon="tool.search" label="Search" kbd="Mod+K" />);
    const b = screen.getByRole('button', { name: 'Search' });
    expect(b.dataset.tip).toBe('Search');
    expect(b.dataset.kbd).toBe('Mod+K');
    expect(b.getAttribute('aria-keyshortcuts')).toBe('Control+K');
  });

  it('shows a spinner and ignores clicks while loading', () => {
    const onClick = vi.fn();
    renderKit(<IconButton icon="act.add" label="Add" loading onClick={onClick} />);
    const b = screen.getByRole('button', { name: 'Add' });
    fireEvent.click(b);
    expect(onClick).not.toHaveBeenCalled();
    expect(b.querySelector('.spinner')).not.toBeNull();
  });
});

describe('Toolbar', () => {
  it('moves along its buttons by arrows, skipping disabled and busy ones', () => {
    renderKit(
      <Toolbar label="Tools">
        <Button label="A" disabled />
        <Button label="B" />
        <IconButton icon="act.add" label="C" disabled />
        <Button label="D" busy />
        <IconButton icon="act.edit" label="E" />
      </Toolbar>,
    );
    const [, b, , , e] = screen.getAllByRole('button');
    // The disabled first button hands the tab stop to the first enabled one.
    expect(b?.tabIndex).toBe(0);
    b?.focus();
    fireEvent.keyDown(b as HTMLElement, { key: 'ArrowRight' });
    expect(document.activeElement).toBe(e);
    expect([b?.tabIndex, e?.tabIndex]).toEqual([-1, 0]);
  });

  it('keeps the first buttons and then the more button when it overflows', () => {
    renderKit(
      <Toolbar label="Tools" overflow={{ keep: 2, more: <IconButton key="more" icon="act.more" label="More" /> }}>
        <Button label="A" />
        <Button label="B" />
        <Button label="C" />
      </Toolbar>,
    );
    expect(screen.getAllByRole('button').map((b) => b.textContent || b.getAttribute('aria-label'))).toEqual(['A', 'B', 'More']);
  });
});

describe('checks and switches', () => {
  // Space by key code toggles; a mixed box becomes checked; a repeat does nothing.
  it.each([
    ['mixed on Space', 'mixed' as const, { code: 'Space', key: ' ' }, 'true'],
    ['checked on Space', true, { code: 'Space', key: ' ' }, 'false'],
    ['a held Space', false, { code: 'Space', key: ' ', repeat: true }, 'false'],
    ['Ctrl+Space', false, { code: 'Space', key: ' ', ctrlKey: true }, 'false'],
  ])('toggles a checkbox: %s', (_label, initial, key, after) => {
    renderKit(<CheckboxControl defaultState={initial} label="Done" />);
    const box = screen.getByRole('checkbox', { name: 'Done' });
    fireEvent.keyDown(box, key);
    expect(box.getAttribute('aria-checked')).toBe(after);
  });

  it('toggles a check field once from a click anywhere on it', () => {
    function Field() {
      const [on, setOn] = useState(false);
      return <CheckField label="Remember" hint="On this device" state={on} onToggle={setOn} />;
    }
    renderKit(<Field />);
    const box = screen.getByRole('checkbox', { name: 'Remember' });
    expect(box.getAttribute('aria-describedby')).toBeTruthy();
    fireEvent.click(screen.getByText('On this device'));
    expect(box.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(box);
    expect(box.getAttribute('aria-checked')).toBe('false');
  });

  it('names a switch by its settings row and flips it once from a row click', () => {
    const onChange = vi.fn();
    renderKit(<SettingsToggleRow label="Sounds" desc="Play a sound" checked={false} onCheckedChange={onChange} rowToggle />);
    const sw = screen.getByRole('switch', { name: 'Sounds' });
    expect(sw.getAttribute('aria-describedby')).toBe(screen.getByText('Play a sound').id);
    fireEvent.click(screen.getByText('Play a sound'));
    fireEvent.click(sw);
    expect(onChange.mock.calls).toEqual([[true], [true]]);
  });

  it('keeps a disabled switch focusable but unchanged', () => {
    const onChange = vi.fn();
    renderKit(<SettingsToggleRow label="Sounds" checked onCheckedChange={onChange} disabled />);
    const sw = screen.getByRole('switch', { name: 'Sounds' });
    expect([sw.hasAttribute('disabled'), sw.getAttribute('aria-disabled')]).toEqual([false, 'true']);
    act(() => sw.click());
    expect(onChange).not.toHaveBeenCalled();
  });
});

describe('TaskCheck', () => {
  const task = { id: 't1', title: 'Plan', status: 'todo' as const };

  it('fills a parent with 2 of 5 sub-tasks done to 40 % and names the 3 open ones', () => {
    const onCompleteParent = vi.fn();
    renderKit(<TaskCheck task={task} progress={{ done: 2, total: 5 }} onCompleteParent={onCompleteParent} />);
    const check = screen.getByRole('checkbox');
    expect(check.dataset.state).toBe('auto');
    expect(check.style.getPropertyValue('--p')).toBe('40%');
    expect(check.getAttribute('aria-label')).toMatch(/3/);
    fireEvent.click(check);
    expect(onCompleteParent).toHaveBeenCalledWith('t1');
  });

  it.each([
    ['a manual parent with all sub-tasks done', task, { done: 3, total: 3 }, true, 'ready'],
    ['manual parent', task, { done: 1, total: 3 }, true, 'todo'],
    ['a done task', { ...task, status: 'done' as const }, { done: 1, total: 3 }, false, 'done'],
    ['auto-complete off', { ...task, autoComplete: false }, { done: 1, total: 3 }, false, 'todo'],
  ])('uses the plain check for %s', (_label, t, progress, manual, state) => {
    renderKit(<TaskCheck task={t} progress={progress} manual={manual} />);
    const check = screen.getByRole('checkbox');
    expect(check.dataset.state).toBe(state);
    expect(check.dataset.act).toBe('toggleDone');
  });

  it('keeps a title with bidi controls isolated in its label', () => {
    renderKit(<TaskCheck task={{ ...task, title: '\u202eevil' }} />);
    const label = screen.getByRole('checkbox').getAttribute('aria-label') ?? '';
    expect(label).toContain('\u2068\u202eevil\u2069');
  });
});
