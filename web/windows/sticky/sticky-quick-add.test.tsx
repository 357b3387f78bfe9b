// @vitest-environment jsdom
// The sticky windows' quick add: a failed add gives the text back only to an empty field.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { RunOutcome } from '../../commands/run-types';
import { StickyQuickAdd } from './StickyQuickAdd';

afterEach(cleanup);

const failed = { ok: false, error: new Error('refused'), cause: 'refused', toastId: null } as unknown as RunOutcome;

function field(add: (text: string) => Promise<RunOutcome>) {
  render(<StickyQuickAdd placeholder="Add to this list" add={add} />);
  const input = screen.getByRole('textbox', { name: 'Add to this list' }) as HTMLInputElement;
  const type = (text: string) => fireEvent.change(input, { target: { value: text } });
  const enter = () => fireEvent.keyDown(input, { key: 'Enter' });
  return { input, type, enter };
}

describe('StickyQuickAdd', () => {
  it('adds nothing for a blank text and clears the field at once for a real one', async () => {
    const add = vi.fn(async () => failed);
    const f = field(add);
    f.type('   ');
    f.enter();
    expect(add).not.toHaveBeenCalled();
    f.type('Buy milk');
    await act(async () => f.enter());
    expect(add).toHaveBeenCalledWith('Buy milk');
    expect(f.input.value).toBe('Buy milk');
  });

  it('keeps what the user typed while a failing add was under way', async () => {
    let settle: (o: RunOutcome) => void = () => {};
    const f = field(() => new Promise<RunOutcome>((ok) => { settle = ok; }));
    f.type('Buy milk');
    f.enter();
    expect(f.input.value).toBe('');
    f.type('Call mum');
    await act(async () => settle(failed));
    expect(f.input.value).toBe('Call mum');
  });
});
