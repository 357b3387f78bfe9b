// @vitest-environment jsdom
// The tip of the day in its banner and the next-steps card: when each shows,
// hiding for the day, turning tips off, and a tick whose write fails.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { tickNextStep } from '../../app/tour/next-steps';
import { localDateOf } from '../../core/calendar/zone';
import { DailyTips } from './DailyTips';
import { NextStepsCard } from './NextStepsCard';

afterEach(cleanup);

type App = ReturnType<typeof bareApp>;
const today = (app: App) => localDateOf(app.platform.clock.now());

function mount(prefs: Record<string, unknown>, ui: Record<string, unknown> = {}) {
  const app = bareApp();
  app.settings.prefs.setMany(prefs);
  app.ui.patch(ui);
  render(<AppRoot container={app}><DailyTips /><NextStepsCard /></AppRoot>);
  return app;
}

describe('the tip of the day', () => {
  // Nothing before the tour has ever started, while a tour runs, or on settings.
  it.each([
    ['the tour never started', {}, {}],
    ['tips turned off', { 'tour.progress': { guide: 0 }, 'tour.dailyTips': false }, {}],
    ['the tour running', { 'tour.progress': { guide: 3 } }, { onb: { tour: 3 } }],
    ['a page tour running', { 'tour.progress': { guide: 0 } }, { pageTour: { page: 'board', step: 1 } }],
    ['the settings view', { 'tour.progress': { guide: 0 } }, { route: { view: 'settings:appearance' } }],
  ])('stays away with %s', (_label, prefs, ui) => {
    mount(prefs, ui);
    expect(screen.queryByText('Tip of the day:')).toBeNull();
  });

  it('picks the next tip for a new day, hides it for today, and turns tips off with a note', () => {
    const app = mount({ 'tour.progress': { guide: 0 }, 'tour.dailyTip': { day: '2000-01-01', n: 15, hidden: true } });
    expect(screen.getByText('Tip of the day:')).toBeTruthy();
    expect(app.settings.get()['tour.dailyTip']).toEqual({ day: today(app), n: 0, hidden: false });
    fireEvent.click(screen.getByRole('button', { name: 'Hide for today' }));
    expect(screen.queryByText('Tip of the day:')).toBeNull();
    act(() => void app.settings.prefs.setMany({ 'tour.dailyTip': { day: today(app), n: 0, hidden: false } }));
    const toast = vi.spyOn(app.feedback, 'toast');
    fireEvent.click(screen.getByRole('button', { name: 'Don’t show tips' }));
    expect(app.settings.get()['tour.dailyTips']).toBe(false);
    expect(toast).toHaveBeenCalledWith({ tone: 'info', key: 'onb.daily.offDone' });
    expect(screen.queryByText('Tip of the day:')).toBeNull();
    app.disposeAll();
  });
});

describe('the next steps', () => {
  it('counts the done steps, and a tick whose write does not stick stays unticked with an error', () => {
    const app = mount({ 'onb.nextSteps': { tour: true } });
    expect(screen.getByText('1 of 5 done')).toBeTruthy();
    const error = vi.spyOn(app.feedback, 'error');
    vi.spyOn(app.settings.prefs, 'set').mockReturnValueOnce({ ok: true, keys: [], persisted: false });
    act(() => tickNextStep(app, 'list'));
    expect(app.settings.get()['onb.nextSteps']).toMatchObject({ list: false, tour: true });
    expect(error).toHaveBeenCalledWith({ key: 'admin.err.generic' });
    act(() => tickNextStep(app, 'list'));
    expect(screen.getByText('2 of 5 done')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Hide next steps' }));
    expect(screen.queryByText('Next steps')).toBeNull();
    app.disposeAll();
  });
});
