// @vitest-environment jsdom
// The offer to use the online data after a sign-in on this device: the
// countdown confirms "online" by itself; closing or choosing "stay" stays.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { z } from 'zod';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { SyncOverlays } from './SyncOverlays';

beforeEach(() => void vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] }));
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

async function open() {
  const app = bareApp('main');
  const toasts: string[] = [];
  const toast = app.feedback.toast.bind(app.feedback);
  Object.assign(app.feedback, { toast: (t: Parameters<typeof toast>[0]) => (toasts.push(t.key), toast(t)) });
  app.ui.patch({ overlay: { type: 'useOnline' } });
  render(<AppRoot container={app}><SyncOverlays /></AppRoot>);
  await screen.findByText('Use Nivora Online now?');
  return { app, toasts };
}

const welcome = (app: ReturnType<typeof bareApp>) =>
  app.platform.storage.read('nivora.pref.onlineWelcome', z.object({ sourceId: z.string(), merge: z.boolean() }).passthrough().nullable(), null);

describe('the use-online choice', () => {
  it('counts down and confirms the online data when the person does nothing', async () => {
    const { app } = await open();
    expect(document.body.textContent).toContain('Your choice applies in 10 seconds');
    act(() => void vi.advanceTimersByTime(9000));
    expect(document.body.textContent).toContain('Your choice applies in 1 second');
    expect(welcome(app)).toBeNull();
    act(() => void vi.advanceTimersByTime(1000));
    expect(welcome(app)).toMatchObject({ sourceId: 'online', merge: false });
  });

  it.each([
    ['choosing to stay', () => {
      fireEvent.click(screen.getByText('Stay on this device'));
      fireEvent.click(document.querySelector('[data-act=useOnlineContinue]') as HTMLElement);
    }],
    ['closing the dialog', () => void fireEvent.click(document.querySelector('.dialog__header [data-act=closeOverlay]') as HTMLElement)],
  ])('stays on this device after %s', async (_label, run) => {
    const { app, toasts } = await open();
    act(run);
    expect(app.ui.get().overlay).toBeNull();
    expect(toasts).toEqual(['src.useOnline.stayed']);
    act(() => void vi.advanceTimersByTime(20_000));
    expect(welcome(app)).toBeNull();
  });
});
