// @vitest-environment jsdom
// The guided tour's bubble as a person drives it: the nav step as a dialog of
// its own, a step pointing at its anchor, Escape stopping where it resumes,
// Finish on the last step, and a step write that fails keeping the step.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { startTour, stopTour } from '../../app/tour/tour-actions';
import { tourMenuLabel } from '../../app/tour/tour-model';
import { GuidedTour } from './GuidedTour';

afterEach(cleanup);

function mount() {
  const app = bareApp();
  render(
    <AppRoot container={app}>
      <nav className="sidenav" />
      <button type="button" id="own-id" data-act="quickCapture">Add task</button>
      <GuidedTour auto={false} />
    </AppRoot>,
  );
  return app;
}
const progress = (app: ReturnType<typeof bareApp>) => app.settings.get()['tour.progress'];
const label = (app: ReturnType<typeof bareApp>) => tourMenuLabel(app.settings.get(), (k, p) => (p ? `${k}:${p.n}/${p.total}` : k));

describe('the guided tour', () => {
  it('shows step 1 beside the navigation, points step 2 at its anchor, and Escape stops it where it resumes', async () => {
    const app = mount();
    act(() => startTour(app));
    expect(await screen.findByRole('dialog', { name: 'Your views' })).toBeTruthy();
    expect(progress(app)).toEqual({ guide: 1 });
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    expect(await screen.findByText('Add a task')).toBeTruthy();
    expect(document.querySelector('[data-act="quickCapture"]')?.id).toBe('onb-anchor-capture');
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(app.ui.get().onb?.tour).toBeUndefined();
    expect(screen.queryByText('Add a task')).toBeNull();
    // The anchor gets its own id back once the bubble is gone.
    expect(document.querySelector('[data-act="quickCapture"]')?.id).toBe('own-id');
    expect(label(app)).toBe('onb.tips.resume:2/10');
    act(() => startTour(app));
    expect(app.ui.get().onb?.tour).toBe(2);
    app.disposeAll();
  });

  it('finishes on step 10, ticks the next step, and a restart forgets the page tips', async () => {
    const app = mount();
    app.settings.prefs.setMany({ 'tour.progress': { guide: 10, 's:board': 0 } });
    act(() => startTour(app));
    fireEvent.click(await screen.findByRole('button', { name: 'Finish tour' }));
    expect(progress(app)).toEqual({ guide: 0, 's:board': 0 });
    expect(app.settings.get()['onb.nextSteps']).toMatchObject({ tour: true });
    expect(label(app)).toBe('onb.guide.restart');
    act(() => startTour(app));
    expect(progress(app)).toEqual({ guide: 1 });
    app.disposeAll();
  });

  it('keeps the step when its write fails, and shows the error', async () => {
    const app = mount();
    act(() => startTour(app));
    await screen.findByRole('dialog', { name: 'Your views' });
    const error = vi.spyOn(app.feedback, 'error');
    vi.spyOn(app.settings.prefs, 'setMany').mockReturnValue({ ok: true, keys: [], persisted: false });
    fireEvent.click(screen.getByRole('button', { name: 'Next' }));
    expect(app.ui.get().onb?.tour).toBe(1);
    expect(error).toHaveBeenCalledWith({ key: 'admin.err.generic' });
    act(() => stopTour(app, 1));
    expect(app.ui.get().onb?.tour).toBeUndefined();
    app.disposeAll();
  });
});
