// @vitest-environment jsdom
// The sign-in dialog through the real controller: the host bridge and the
// account service are faked at the platform's fetch and invoke only.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { SignedOutPage } from '../settings/account/AccountSection';
import { SignInOverlay } from './SignInOverlay';

afterEach(cleanup);

type Answer = { status: number; body: unknown };

function mount(answers: Answer[] = []) {
  const app = bareApp();
  const sent: { url: string; body: unknown }[] = [];
  vi.spyOn(app.platform, 'fetch').mockImplementation(async (input: RequestInfo | URL, init?: RequestInit) => {
    sent.push({ url: String(input), body: JSON.parse(String(init?.body)) });
    const a = answers.shift() ?? { status: 500, body: {} };
    return new Response(JSON.stringify(a.body), { status: a.status, headers: { 'content-type': 'application/json' } });
  });
  render(<AppRoot container={app}><SignedOutPage /><SignInOverlay /></AppRoot>);
  return { app, sent };
}

const open = (app: ReturnType<typeof bareApp>, overlay: Record<string, unknown>) => act(() => app.ui.patch({ overlay }));
const typeIn = (label: string | RegExp, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

describe('the sign-in dialog', () => {
  it('opens from the account page, and a wrong password empties the field and says so', async () => {
    const { app, sent } = mount([{ status: 401, body: { error: 'invalid_credentials' } }]);
    fireEvent.click(screen.getByRole('button', { name: 'Sign in' }));
    expect(await screen.findByRole('dialog')).toBeTruthy();
    expect(app.ui.get().overlay).toEqual({ type: 'signIn', src: 'online' });
    typeIn('Email', ' ana@example.com ');
    typeIn(/^Password/, 'wrong-password');
    await act(async () => {
      fireEvent.submit(document.querySelector('form.auth-form') as HTMLFormElement);
    });
    await screen.findByText('The email or password is incorrect.');
    expect(sent[0]?.body).toMatchObject({ identifier: 'ana@example.com', password: 'wrong-password' });
    const password = screen.getByLabelText(/^Password/) as HTMLInputElement;
    expect(password.value).toBe('');
    expect(document.activeElement).toBe(password);
    expect(screen.getByLabelText('Email').getAttribute('aria-invalid')).toBe('true');
    app.disposeAll();
  });

  it('locks the sign-in button on a 429 with retry_after and tells how long', async () => {
    const { app } = mount([{ status: 429, body: { retry_after: 150 } }]);
    open(app, { type: 'signIn', src: 'online', email: 'ana@example.com' });
    typeIn(/^Password/, 'pw');
    await act(async () => {
      fireEvent.submit(document.querySelector('form.auth-form') as HTMLFormElement);
    });
    await screen.findByText('Too many attempts');
    expect(screen.getByText(/Wait 3 minutes/)).toBeTruthy();
    const button = screen.getAllByRole('button', { name: 'Sign in' }).find((b) => b.closest('form')) as HTMLButtonElement;
    expect(button.disabled || button.getAttribute('aria-disabled') === 'true').toBe(true);
    app.disposeAll();
  });

  it('asks for the two-step code, then takes a recovery code formatted as typed', async () => {
    const { app, sent } = mount([
      { status: 200, body: { mfa_required: true, mfa_token: 'm1' } },
      { status: 401, body: { error: 'invalid_code' } },
    ]);
    open(app, { type: 'signIn', src: 'online', email: 'ana@example.com' });
    typeIn(/^Password/, 'pw');
    await act(async () => {
      fireEvent.submit(document.querySelector('form.auth-form') as HTMLFormElement);
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Use a recovery code instead' }));
    const input = (await screen.findByPlaceholderText('XXXX-XXXX')) as HTMLInputElement;
    fireEvent.change(input, { target: { value: 'AbCd 12-34x' } });
    expect(input.value).toBe('abcd-1234');
    await act(async () => {
      fireEvent.submit(document.querySelector('form.auth-form') as HTMLFormElement);
    });
    await screen.findByText('That recovery code isn’t valid or was already used.');
    expect(sent[1]).toEqual({ url: 'https://app.nivora.example/api/auth/login/totp', body: { mfa_token: 'm1', code: 'abcd-1234', client: { app: 'desktop' } } });
    app.disposeAll();
  });

  it('shows the sign-up rules only after the first press', async () => {
    const { app, sent } = mount();
    open(app, { type: 'signIn', src: 'online', step: 'signUp' });
    const dialog = await screen.findByRole('dialog');
    typeIn(/^Name/, 'x'.repeat(129));
    expect(screen.queryByText('Use at most 128 characters.')).toBeNull();
    fireEvent.submit(dialog.querySelector('form.auth-form') as HTMLFormElement);
    expect(await screen.findByText('Use at most 128 characters.')).toBeTruthy();
    expect(sent).toEqual([]);
    app.disposeAll();
  });

  it('keeps the typed passwords while moving between sign-in and sign-up', async () => {
    const { app } = mount();
    open(app, { type: 'signIn', src: 'online', email: 'ana@example.com' });
    const dialog = await screen.findByRole('dialog');
    typeIn(/^Password/, 'sign-in secret');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create account' }));
    await screen.findByLabelText(/^Confirm password/);
    typeIn(/^Password/, 'new secret 1');
    typeIn(/^Confirm password/, 'new secret 2');
    fireEvent.click(screen.getByRole('button', { name: 'Sign in instead' }));
    await waitFor(() => expect(screen.queryByLabelText(/^Confirm password/)).toBeNull());
    expect((screen.getByLabelText(/^Password/) as HTMLInputElement).value).toBe('sign-in secret');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Create account' }));
    const confirm = (await screen.findByLabelText(/^Confirm password/)) as HTMLInputElement;
    expect([(screen.getByLabelText(/^Password/) as HTMLInputElement).value, confirm.value]).toEqual(['new secret 1', 'new secret 2']);
    app.disposeAll();
  });

  it('waits for the browser, copies the link when the browser did not open, and cancels the host flow', async () => {
    const app = bareApp();
    const listeners: ((p: unknown) => void)[] = [];
    const invoke = vi.fn(() => new Promise(() => {}));
    Object.assign(app.platform, {
      auth: (await import('../../net/desktop-auth')).desktopAuthService({ invoke, listen: (_e, l) => (listeners.push(l), () => {}) }),
    });
    const copied = vi.spyOn(app.platform.clipboard, 'writeText').mockResolvedValue({ ok: true, via: 'async' });
    render(<AppRoot container={app}><SignInOverlay /></AppRoot>);
    open(app, { type: 'signIn', src: 'server', sourceId: 's1', origin: 'http://127.0.0.1:8123/', name: 'Home' });
    fireEvent.click(await screen.findByRole('button', { name: 'Sign in with your browser' }));
    await screen.findByText('Finish signing in in your browser…');
    expect(screen.getByText('127.0.0.1:8123')).toBeTruthy();
    await waitFor(() => expect(invoke).toHaveBeenCalledWith('oauth_flow', expect.anything()));
    const req = (invoke.mock.calls[0] as unknown as [string, { req: { state: string } }])[1].req;
    act(() => listeners.forEach((l) => l({ state: req.state, url: 'http://127.0.0.1:8123/authorize?x', launched: false })));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Copy the sign-in link' }));
    });
    expect(copied).toHaveBeenCalledWith('http://127.0.0.1:8123/authorize?x');
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(invoke).toHaveBeenCalledWith('oauth_cancel'));
    expect(await screen.findByRole('button', { name: 'Sign in' })).toBeTruthy();
    app.disposeAll();
  });
});
