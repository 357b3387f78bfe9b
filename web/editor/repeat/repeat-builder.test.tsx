// @vitest-environment jsdom
// The repeat dialog as a person uses it: presets, the custom card, numbers
// out of range, end dates before the due date, and the rule handed to Save.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import type { RecurrenceRule } from '../../core/records/recurrence-rule';
import { editorRules } from '../../views/models/task-details';
import { RepeatBuilder } from './RepeatBuilder';

afterEach(cleanup);

function builder(rule: RecurrenceRule | null, due: string | null) {
  const app = bareApp();
  const onSave = vi.fn();
  const onCancel = vi.fn();
  render(
    <AppRoot container={app}>
      <RepeatBuilder rule={rule} rules={editorRules} due={due} today="2026-03-04" onSave={onSave} onCancel={onCancel} />
    </AppRoot>,
  );
  const dialog = screen.getByRole('dialog', { name: 'Repeat' });
  const summary = () => within(dialog).getByRole('status').querySelector('.callout__title + div')?.textContent ?? '';
  const preset = (name: string | RegExp) => within(dialog).getByRole('radio', { name });
  const save = () => fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));
  return { dialog, summary, preset, save, onSave, onCancel };
}

describe('the repeat builder', () => {
  it('makes the rule custom when "monthly on" changes under the monthly preset, and saves it', () => {
    const b = builder({ freq: 'monthly', interval: 1, anchor: '2026-03-10' }, '2026-03-10');
    expect(b.preset('Every month').getAttribute('aria-checked')).toBe('true');
    fireEvent.click(within(b.dialog).getByRole('radio', { name: 'On the second Tuesday' }));
    expect(b.preset('Custom…').getAttribute('aria-checked')).toBe('true');
    expect(b.summary()).toContain('Every month on the second Tuesday');
    b.save();
    expect(b.onSave).toHaveBeenCalledWith({ freq: 'monthly', interval: 1, byWeekday: [2], bySetPos: 2, anchor: '2026-03-10' });
  });

  it('offers the nth-weekday preset only with a due date, and starts no weekday chip without one', () => {
    const withDue = builder(null, '2026-03-10');
    expect(withDue.preset('Every month on the second Tuesday')).toBeTruthy();
    const pressed = () => within(screen.getByRole('dialog')).queryAllByRole('button', { pressed: true }).map((b) => b.dataset.tip);
    expect(pressed()).toEqual(['Tuesday']);
    cleanup();
    const without = builder(null, null);
    expect(within(without.dialog).queryByRole('radio', { name: /on the second/ })).toBeNull();
    expect(pressed()).toEqual([]);
    expect(without.summary()).toBe('Doesn’t repeat');
  });

  it.each([['0'], ['1000']])('refuses the interval %s on commit and keeps the last valid one', (text) => {
    const b = builder({ freq: 'daily', interval: 3 }, '2026-03-10');
    const every = within(b.dialog).getByRole('spinbutton', { name: 'Every' });
    fireEvent.change(every, { target: { value: text } });
    fireEvent.keyDown(every, { key: 'Enter' });
    expect(within(b.dialog).getByText('Enter a number from 1 to 999.')).toBeTruthy();
    expect(b.summary()).toMatch(/^Every 3 days\./);
    b.save();
    expect(b.onSave).toHaveBeenCalledWith(expect.objectContaining({ freq: 'daily', interval: 3 }));
  });

  it('refuses an end date before the due date and keeps the earlier one', () => {
    const b = builder({ freq: 'weekly', interval: 1, until: '2026-04-30' }, '2026-03-10');
    fireEvent.click(within(b.dialog).getByRole('button', { name: /^End date/ }));
    act(() => void fireEvent.click(screen.getByRole('button', { name: 'Today' })));
    expect(within(b.dialog).getByText(/Pick an end date on or after/)).toBeTruthy();
    expect(b.summary()).toContain('until');
    b.save();
    expect(b.onSave).toHaveBeenCalledWith(expect.objectContaining({ until: '2026-04-30' }));
  });

  it('says a rule ending after one occurrence is the last one', () => {
    const b = builder({ freq: 'daily', interval: 1, anchor: '2026-03-10' }, '2026-03-10');
    expect(b.summary()).toMatch(/^Every day\. Next: /);
    fireEvent.click(within(b.dialog).getByRole('radio', { name: 'After…' }));
    const count = within(b.dialog).getByRole('spinbutton', { name: 'After…' });
    fireEvent.change(count, { target: { value: '1' } });
    expect(b.summary()).toBe('Every day, ends after 1 occurrence. This is the last one. When you mark it done, it stays done.');
  });

  it('takes no input in the custom card while the task does not repeat', () => {
    const b = builder(null, '2026-03-10');
    const every = () => within(b.dialog).getByRole('spinbutton', { name: 'Every' });
    const never = () => within(b.dialog).getByRole('radio', { name: 'Never' });
    expect([every().matches(':disabled'), never().matches(':disabled')]).toEqual([true, true]);
    fireEvent.click(b.preset('Every week'));
    expect([every().matches(':disabled'), never().matches(':disabled')]).toEqual([false, false]);
  });

  it('hands over no rule for "Doesn’t repeat" and cancels on close', () => {
    const b = builder({ freq: 'daily', interval: 1 }, '2026-03-10');
    fireEvent.click(b.preset('Doesn’t repeat'));
    b.save();
    expect(b.onSave).toHaveBeenCalledWith(null);
    fireEvent.click(within(b.dialog).getByRole('button', { name: 'Cancel' }));
    expect(b.onCancel).toHaveBeenCalled();
  });
});
