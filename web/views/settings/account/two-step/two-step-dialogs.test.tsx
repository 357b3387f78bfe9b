// @vitest-environment jsdom
// The two-step dialogs over a fake account store; the clipboard and the save
// dialog are faked at the platform only.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../../../app/AppRoot';
import { bareApp } from '../../../../app/testing/bare-app';
import { TwoStepOverlays } from './TwoStepOverlays';
import type { TwoStepStore } from './two-step-store';

afterEach(cleanup);

type Calls = { enroll: number; activate: string[]; disable: string[]; newCodes: number };

function fakeStore(answers: {
  enroll?: Awaited<ReturnType<TwoStepStore['enrollTotp']>>[];
  activate?: Awaited<ReturnType<TwoStepStore['activateTotp']>>;
  disable?: Awaited<ReturnType<TwoStepStore['disableTotp']>>;
  newCodes?: Awaited<ReturnType<TwoStepStore['newRecoveryCodes']>>;
}) {
  const calls: Calls = { enroll: 0, activate: [], disable: [], newCodes: 0 };
  const store: TwoStepStore = {
    enrollTotp: async () => answers.enroll?.[calls.enroll++] ?? { ok: false, error: 'failed' },
    activateTotp: async (code) => {
      calls.activate.push(code);
      return answers.activate ?? { ok: false, error: 'failed' };
    },
    disableTotp: async (code) => {
      calls.disable.push(code);
      return answers.disable ?? { ok: false, error: 'failed' };
    },
    newRecoveryCodes: async () => {
      calls.newCodes++;
      return answers.newCodes ?? { ok: false, error: 'failed' };
    },
  };
  return { store, calls };
}

type HostInvoke = NonNullable<NonNullable<Parameters<typeof bareApp>[1]>['invoke']>;

function mount(store: TwoStepStore, overlay: Record<string, unknown>, invoke?: HostInvoke) {
  const app = bareApp('main', { invoke });
  app.ui.patch({ overlay });
  render(<AppRoot container={app}><TwoStepOverlays store={store} /></AppRoot>);
  return app;
}

// The bare host's null answers make the quit service report once at start; that toast is not ours.
const toasts = (app: ReturnType<typeof bareApp>) => app.feedback.store.getState().toasts
  .filter((t) => t.group !== 'quit').map((t) => ({ key: t.key, tone: t.tone, group: t.group }));
const click = (name: string | RegExp) => act(async () => {
  fireEvent.click(screen.getByRole('button', { name }));
});
const enrolment = (n: number) => ({ ok: true as const, value: { secret: `SECRET${n}`, uri: `otpauth://totp/Nivora:ana?secret=SECRET${n}` } });

describe('the setup dialog', () => {
  it('enrols on arrival, verifies the code, shows the codes and toasts when closed at the last step', async () => {
    const { store, calls } = fakeStore({ enroll: [enrolment(1)], activate: { ok: true, value: ['a1b2-c3d4', 'e5f6-0718'] } });
    const app = mount(store, { type: 'twoStep', step: 'qr' });
    expect(await screen.findByText('SECRET1')).toBeTruthy();
    expect(screen.getByText(/^Step 1 of 3\./)).toBeTruthy();
    const svg = screen.getByRole('img', { name: 'QR code for your authenticator app' });
    expect(svg.closest('.set-qr')?.getAttribute('data-mode')).toBe('light');
    await click('Continue');
    expect(app.ui.get().overlay).toEqual({ type: 'twoStep', step: 'verify' });
    const field = screen.getByLabelText('Authentication code') as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    expect(screen.getByText('The code changes every 30 seconds.')).toBeTruthy();
    fireEvent.change(field, { target: { value: '123456' } });
    await click('Verify');
    expect(calls.activate).toEqual(['123456']);
    expect(app.ui.get().overlay).toEqual({ type: 'twoStep', step: 'codes' });
    const list = screen.getByRole('list', { name: 'Save your recovery codes' });
    expect(within(list).getAllByRole('listitem').map((li) => li.textContent)).toEqual(['a1b2-c3d4', 'e5f6-0718']);
    const finish = screen.getByRole('button', { name: 'Finish' }) as HTMLButtonElement;
    expect(finish.disabled || finish.getAttribute('aria-disabled') === 'true').toBe(true);
    await click('Close');
    expect(app.ui.get().overlay).toBeNull();
    expect(toasts(app)).toContainEqual({ key: 'acct.x.twoStepDone', tone: 'success', group: null });
    expect(calls.enroll).toBe(1);
    app.disposeAll();
  });

  it('keeps the dialog on a wrong code and enrols again on the way back', async () => {
    const { store, calls } = fakeStore({ enroll: [enrolment(1), enrolment(2)], activate: { ok: false, error: 'code' } });
    const app = mount(store, { type: 'twoStep' });
    await screen.findByText('SECRET1');
    await click('Continue');
    fireEvent.change(screen.getByLabelText('Authentication code'), { target: { value: '000000' } });
    await click('Verify');
    expect(screen.getByText(/That code didn’t work/)).toBeTruthy();
    expect(app.ui.get().overlay).toEqual({ type: 'twoStep', step: 'verify' });
    await click('Back');
    expect(await screen.findByText('SECRET2')).toBeTruthy();
    expect(calls.enroll).toBe(2);
    app.disposeAll();
  });

  it('sends one activation when Enter submits the full code', async () => {
    const { store, calls } = fakeStore({ enroll: [enrolment(1)], activate: { ok: false, error: 'code' } });
    const app = mount(store, { type: 'twoStep', step: 'verify' });
    const field = screen.getByLabelText('Authentication code');
    fireEvent.change(field, { target: { value: '654321' } });
    await act(async () => {
      fireEvent.keyDown(field, { key: 'Enter' });
    });
    expect(calls.activate).toEqual(['654321']);
    app.disposeAll();
  });

  it('disables Continue after a failed enrolment and closes without a toast', async () => {
    const { store } = fakeStore({ enroll: [{ ok: false, error: 'failed' }] });
    const app = mount(store, { type: 'twoStep', step: 'qr' });
    expect(await screen.findByText('Couldn’t complete that. Try again.')).toBeTruthy();
    const next = screen.getByRole('button', { name: 'Continue' }) as HTMLButtonElement;
    expect(next.disabled || next.getAttribute('aria-disabled') === 'true').toBe(true);
    await click('Cancel');
    expect(app.ui.get().overlay).toBeNull();
    expect(toasts(app)).toEqual([]);
    app.disposeAll();
  });

  it('drops an enrolment that answers after the dialog moved on', async () => {
    let answer: (value: Awaited<ReturnType<TwoStepStore['enrollTotp']>>) => void = () => {};
    const store: TwoStepStore = { ...fakeStore({}).store, enrollTotp: () => new Promise((resolve) => { answer = resolve; }) };
    const app = mount(store, { type: 'twoStep', step: 'qr' });
    await click('Continue');
    await act(async () => answer(enrolment(9)));
    await click('Back');
    expect(screen.queryByText('SECRET9')).toBeNull();
    app.disposeAll();
  });

  it('copies the key, and says so when the clipboard refuses', async () => {
    const { store } = fakeStore({ enroll: [enrolment(1)] });
    const app = mount(store, { type: 'twoStep', step: 'qr' });
    await screen.findByText('SECRET1');
    const write = vi.spyOn(app.platform.clipboard, 'writeText')
      .mockResolvedValueOnce({ ok: true, via: 'async' })
      .mockResolvedValueOnce({ ok: false, reason: 'rejected' });
    await click('Copy');
    await click('Copy');
    expect(write).toHaveBeenCalledWith('SECRET1');
    expect(toasts(app).map((t) => [t.key, t.group])).toEqual([['set.copied.key', null], ['admin.err.generic', 'd066.copy']]);
    app.disposeAll();
  });

  it('draws no symbol for a link too long to encode, and keeps the key', async () => {
    const { store } = fakeStore({ enroll: [{ ok: true, value: { secret: 'LONGKEY', uri: `otpauth://${'x'.repeat(2400)}` } }] });
    const app = mount(store, { type: 'twoStep', step: 'qr' });
    await screen.findByText('LONGKEY');
    const svg = screen.getByRole('img', { name: 'QR code for your authenticator app' });
    expect(svg.getAttribute('viewBox')).toBe('-1 -1 27 27');
    expect(svg.querySelectorAll('rect')).toHaveLength(0);
    app.disposeAll();
  });
});

describe('the recovery codes', () => {
  it('saves the codes as lines without a final line feed, and reports a failed save', async () => {
    const written: { path: unknown; data: unknown }[] = [];
    const paths = ['/home/ana/codes.txt', '/full/codes.txt'];
    const host: HostInvoke = async (command, args) => {
      if (command === 'plugin:dialog|save') return paths.shift() ?? null;
      if (command !== 'plugin:fs|write_file') return null;
      if (args?.path === '/full/codes.txt') throw { code: 'io', message: 'No space left on device' };
      written.push({ path: args?.path, data: args?.data });
      return null;
    };
    const app = mount(fakeStore({}).store, { type: 'newCodes', step: 'codes', codes: ['a', 'b', 'c'] }, host);
    await click('Download');
    expect(written).toEqual([{ path: '/home/ana/codes.txt', data: Array.from(new TextEncoder().encode('a\nb\nc')) }]);
    expect(toasts(app)).toEqual([]);
    await click('Download');
    expect(toasts(app).map((t) => [t.key, t.group])).toEqual([['admin.err.generic', 'd066.download']]);
    expect(screen.getAllByRole('listitem')).toHaveLength(3);
    app.disposeAll();
  });
});

describe('the new-codes dialog', () => {
  it('asks only after confirmation, then shows the new codes in the same overlay', async () => {
    const { store, calls } = fakeStore({ newCodes: { ok: true, value: ['1111-2222'] } });
    const app = mount(store, { type: 'newCodes' });
    expect(screen.getByText('Your old codes will stop working.')).toBeTruthy();
    expect(calls.newCodes).toBe(0);
    await click('New recovery codes');
    expect(app.ui.get().overlay).toEqual({ type: 'newCodes', step: 'codes', codes: ['1111-2222'] });
    expect(screen.getByRole('list', { name: 'Save your recovery codes' }).textContent).toBe('1111-2222');
    await click('Done');
    expect(app.ui.get().overlay).toBeNull();
    app.disposeAll();
  });

  it('closes with an error notice when the server refuses', async () => {
    const { store } = fakeStore({ newCodes: { ok: false, error: 'failed' } });
    const app = mount(store, { type: 'newCodes' });
    await click('New recovery codes');
    expect(app.ui.get().overlay).toBeNull();
    expect(toasts(app).map((t) => [t.key, t.group])).toEqual([['admin.err.generic', 'd066.codes']]);
    app.disposeAll();
  });
});

describe('the turn-off dialog', () => {
  it('sends an empty code as typed and shows a refused code at the field', async () => {
    const { store, calls } = fakeStore({ disable: { ok: false, error: 'code' } });
    const app = mount(store, { type: 'twoStepOff' });
    await click('Turn off');
    expect(calls.disable).toEqual(['']);
    expect(screen.getByText(/That code didn’t work/)).toBeTruthy();
    expect(app.ui.get().overlay).toEqual({ type: 'twoStepOff' });
    app.disposeAll();
  });

  it('turns off with a recovery code and says so', async () => {
    const { store, calls } = fakeStore({ disable: { ok: true } });
    const app = mount(store, { type: 'twoStepOff' });
    await click('Use a recovery code instead');
    fireEvent.change(screen.getByLabelText('Recovery code'), { target: { value: 'abcd-1234' } });
    await click('Turn off');
    expect(calls.disable).toEqual(['abcd-1234']);
    expect(app.ui.get().overlay).toBeNull();
    expect(toasts(app)).toContainEqual({ key: 'acct.x.twoStepOffDone', tone: 'info', group: null });
    app.disposeAll();
  });

  it('shows the generic error for any other failure', async () => {
    const { store } = fakeStore({ disable: { ok: false, error: 'failed' } });
    const app = mount(store, { type: 'twoStepOff' });
    await click('Turn off');
    expect(screen.getByText('Couldn’t complete that. Try again.')).toBeTruthy();
    app.disposeAll();
  });
});
