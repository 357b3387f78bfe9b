// Test helper: a main window signed in to a server source through its real
// account store, its secrets in memory and its requests sent by the real
// fetch, with the account dialogs mounted over it.
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { expect, vi } from 'vitest';
import { AppRoot } from '../../../app/AppRoot';
import { bareApp } from '../../../app/testing/bare-app';
import { accountStoreOf } from '../../../accounts/account-store-of';
import { memorySecrets } from '../../../accounts/testing-secrets';
import { createTokenStore } from '../../../accounts/token-store';
import { registerHostReplicaHooks } from '../../../sync/engine/testing-replica-hooks';
import { AccountOverlays } from './AccountOverlays';

export type TestApp = ReturnType<typeof bareApp>;
type TokenAnswer = { readonly access_token: string; readonly refresh_token: string };

export const SOURCE_ID = 'ds_home';

/** The window's app object on the server at `url`, holding `tokens`, with the profile, sessions and passkeys loaded unless told not to. */
export async function signedInApp(url: string, tokens: TokenAnswer, { loaded = true } = {}): Promise<TestApp> {
  const app = bareApp('main', { source: { kind: 'server', id: SOURCE_ID, url, label: 'Home' } });
  registerHostReplicaHooks(app.platform, { id: SOURCE_ID, url });
  const { secrets } = memorySecrets();
  for (const name of ['get', 'set', 'remove', 'removeAll'] as const) vi.spyOn(app.platform.secrets, name).mockImplementation(secrets[name]);
  vi.spyOn(app.platform, 'fetch').mockImplementation((input, init) => globalThis.fetch(input, init));
  await createTokenStore({ secrets: app.platform.secrets, clock: app.platform.clock }).save(SOURCE_ID, tokens);
  if (loaded) await accountStoreOf(app).load();
  return app;
}

export function showOverlay(app: TestApp, overlay: Readonly<Record<string, unknown>>): void {
  app.ui.patch({ overlay });
  render(<AppRoot container={app}><AccountOverlays /></AppRoot>);
}

export const typeIn = (label: string | RegExp, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

/** Presses the button, then waits until nothing on the page is busy: the request it started has been answered. */
export async function press(name: string | RegExp): Promise<void> {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name }));
  });
  await waitFor(() => expect(document.querySelector('[aria-busy="true"]')).toBeNull());
}

export const isDisabled = (name: string | RegExp): boolean => {
  const button = screen.getByRole('button', { name }) as HTMLButtonElement;
  return button.disabled || button.getAttribute('aria-disabled') === 'true';
};

// The bare host's null answers make the quit service report once at start; that toast is not ours.
export const toastsOf = (app: TestApp) => app.feedback.store.getState().toasts
  .filter((t) => t.group !== 'quit').map((t) => ({ key: t.key, tone: t.tone, params: t.params }));
