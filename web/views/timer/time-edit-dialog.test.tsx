// @vitest-environment jsdom
// The time-spent dialog: what saves, what is refused, and what a cancel does.
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderKit } from '../../ui/kit/kit-test-support';
import { TimeEditDialog } from './TimeEditDialog';

afterEach(cleanup);

describe('TimeEditDialog', () => {
  function open() {
    const onSave = vi.fn();
    const onClose = vi.fn();
    renderKit(<TimeEditDialog title="Sand the door" spentMin={90} onSave={onSave} onClose={onClose} />);
    const field = screen.getByRole('textbox', { name: 'Time spent' });
    const save = screen.getByRole('button', { name: 'Save' });
    return { field, save, onSave, onClose };
  }

  // Zero is a time; an empty or unreadable text is not, and Save then does nothing.
  it.each([
    ['the starting text', null, 5400],
    ['zero', '0', 0],
    ['minutes as a number', '45', 2700],
    ['an empty text', '', null],
    ['text the parser cannot read', 'soon', null],
  ])('saves %s', (_label, typed, seconds) => {
    const d = open();
    if (typed !== null) fireEvent.change(d.field, { target: { value: typed } });
    expect(d.save.getAttribute('aria-disabled') === 'true').toBe(seconds === null);
    fireEvent.click(d.save);
    if (seconds === null) expect(d.onSave).not.toHaveBeenCalled();
    else expect(d.onSave).toHaveBeenCalledWith(seconds);
  });

  it('closes on Cancel without saving', () => {
    const d = open();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(d.onClose).toHaveBeenCalled();
    expect(d.onSave).not.toHaveBeenCalled();
  });
});
