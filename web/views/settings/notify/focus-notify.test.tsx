// @vitest-environment jsdom
// The focus and notification pages in a bare window: typed minutes and
// times are checked before anything is written.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { AppRoot } from '../../../app/AppRoot';
import { bareApp } from '../../../app/testing/bare-app';
import { FocusPage } from './FocusPage';
import { NotificationsPage } from './NotificationsPage';

afterEach(cleanup);

function mount(page: 'focus' | 'notifications', prefs: Record<string, unknown> = {}) {
  const app = bareApp();
  for (const [key, value] of Object.entries(prefs)) app.settings.set(key, value);
  render(<AppRoot container={app}>{page === 'focus' ? <FocusPage /> : <NotificationsPage />}</AppRoot>);
  return app;
}

function type(field: HTMLElement, text: string) {
  fireEvent.change(field, { target: { value: text } });
  fireEvent.blur(field);
}

describe('the focus page', () => {
  it.each([
    ['4, below the range', '4', '4'],
    ['121, above the range', '121', '121'],
    ['a fraction', '25.5', '25.5'],
    ['text that is no number', 'abc', ''],
  ])('refuses %s with the range message and writes nothing', (_label, text, shown) => {
    const app = mount('focus');
    const field = screen.getByRole('spinbutton', { name: 'Focus session length' }) as HTMLInputElement;
    type(field, text);
    expect(screen.getByText('Enter a number from 5 to 120.')).toBeTruthy();
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(field.value).toBe(shown);
    expect(app.settings.get().focusLen).toBe(25);
  });

  it('writes a length inside the range and clears the invalid mark when typing again', () => {
    const app = mount('focus');
    const field = screen.getByRole('spinbutton', { name: 'Focus session length' }) as HTMLInputElement;
    type(field, '4');
    fireEvent.change(field, { target: { value: '45' } });
    expect(field.getAttribute('aria-invalid')).toBeNull();
    fireEvent.blur(field);
    expect(app.settings.get().focusLen).toBe(45);
    expect(screen.queryByText('Enter a number from 5 to 120.')).toBeNull();
  });

  it('reads minutes typed in Eastern Arabic digits', () => {
    const app = mount('focus', { language: 'ar', digits: 'arab' });
    const field = screen.getAllByRole('spinbutton')[0] as HTMLInputElement;
    type(field, '٤٥');
    expect(app.settings.get().focusLen).toBe(45);
  });

  it('keeps the idle rows unavailable without the OS idle time, even when stored on', () => {
    mount('focus', { idlePause: true });
    const idle = screen.getByRole('switch', { name: 'Pause the timer when you’re idle' });
    expect(idle.getAttribute('aria-disabled')).toBe('true');
    expect((screen.getByRole('spinbutton', { name: 'Pause after' }) as HTMLInputElement).disabled).toBe(true);
  });
});

describe('the notifications page', () => {
  it('turning due reminders off disables the time and shows the alerts off without changing them', () => {
    const app = mount('notifications');
    fireEvent.click(screen.getByRole('switch', { name: 'Remind me when a task is due' }));
    expect(app.settings.get().dueReminders).toBe(false);
    const focus = screen.getByRole('switch', { name: 'When a focus session ends' });
    expect(focus.getAttribute('aria-checked')).toBe('false');
    expect(focus.getAttribute('aria-disabled')).toBe('true');
    expect((screen.getByRole('textbox') as HTMLInputElement).disabled).toBe(true);
    expect(app.settings.get().notifyFocus).toBe(true);
    fireEvent.click(screen.getByRole('switch', { name: 'Remind me when a task is due' }));
    expect(screen.getByRole('switch', { name: 'When a focus session ends' }).getAttribute('aria-checked')).toBe('true');
  });

  it('stores a typed time in the 24-hour form and shows it formatted', () => {
    const app = mount('notifications');
    const field = screen.getByRole('textbox') as HTMLInputElement;
    expect(field.value).toBe('9:00 AM');
    type(field, '7pm');
    expect(app.settings.get().allDayReminderTime).toBe('19:00');
    expect(field.value).toBe('7:00 PM');
  });

  it('reads a time typed in Eastern Arabic digits', () => {
    const app = mount('notifications', { language: 'ar', digits: 'arab' });
    type(screen.getByRole('textbox'), '٧:٣٠');
    expect(app.settings.get().allDayReminderTime).toBe('07:30');
  });

  it('keeps the stored time and the typed text when the text is no time', async () => {
    const app = mount('notifications', { allDayReminderTime: '08:15' });
    const field = screen.getByRole('textbox') as HTMLInputElement;
    await act(async () => type(field, 'soon'));
    expect(app.settings.get().allDayReminderTime).toBe('08:15');
    expect(field.value).toBe('soon');
    expect(field.closest('.input')?.classList.contains('has-error')).toBe(true);
    expect(app.feedback.store.getState().toasts.map((t) => t.key)).toContain('admin.err.generic');
  });

  it('says reminders stay in the app on this computer', () => {
    mount('notifications');
    expect(screen.getByText('In the app')).toBeTruthy();
    expect(screen.getByText(/Nivora doesn’t use this computer’s notifications/)).toBeTruthy();
  });
});
