import { describe, expect, it } from 'vitest';
import { bareApp } from '../app/testing/bare-app';
import { sendVerificationEmail } from './send-verification-email';
import { memorySecrets } from './testing-secrets';
import { seededEmail, signInSeeded, useAccountServer } from './testing-server';
import { createTokenStore } from './token-store';

const { server, front } = useAccountServer();

/** A window on a server source, signed in as the seeded account, with the real fetch. */
async function signedInWindow(url: string) {
  // The host holds no failed writes; every other call answers null.
  const invoke = async (command: string) => (command === 'plugin:nivora-db|journal_read' ? [] : null);
  const bare = bareApp('main', { invoke, source: { kind: 'server', id: 'ds_v1', label: 'Team', url } });
  const { secrets: memory, values } = memorySecrets();
  const secrets = { ...memory, names: async (prefix = '') => [...values.keys()].filter((name) => name.startsWith(prefix)) };
  const platform = { ...bare.platform, secrets, fetch: globalThis.fetch };
  await createTokenStore({ secrets, clock: platform.clock }).save('ds_v1', await signInSeeded(server().url));
  const app = { platform, ui: bare.ui, feedback: bare.feedback, source: bare.source };
  const toasts = () => bare.feedback.store.getState().toasts.map((t) => ({ tone: t.tone, key: t.key, params: t.params }));
  return { app, toasts, bare };
}

describe('sendVerificationEmail', () => {
  it('sends a link, then asks to wait while the server holds the next one back', async () => {
    const { app, toasts, bare } = await signedInWindow(server().url);
    await expect(sendVerificationEmail(app)).resolves.toBe(true);
    await expect(sendVerificationEmail(app)).resolves.toBe(false);
    expect(toasts()).toEqual([
      { tone: 'success', key: 'acct.x.linkSent', params: { email: seededEmail } },
      { tone: 'info', key: 'acct.x.linkWait', params: {} },
    ]);
    bare.disposeAll();
  });

  it.each([
    ['an address already confirmed', { status: 200, body: { alreadyVerified: true } }, 'success', 'acct.x.emailConfirmed'],
    ['a server failure', { status: 500, body: {} }, 'error', 'admin.err.generic'],
  ])('says so for %s and sends nothing new', async (_label, answer, tone, key) => {
    front().route = ({ path }) => (path === '/api/auth/email/verify/send' ? answer : null);
    const { app, toasts, bare } = await signedInWindow(front().url);
    await expect(sendVerificationEmail(app)).resolves.toBe(false);
    expect(toasts()).toEqual([{ tone, key, params: {} }]);
    bare.disposeAll();
  });
});
