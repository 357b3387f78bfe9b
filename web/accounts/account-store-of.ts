// The window's one account store for the open source, made on first use and
// kept for the life of the app object. When the session ends it asks for
// sign-in again, to the same source and address.
import type { AppContainer } from '../app/app';
import { decodeTokenUser } from './account-identity';
import { accountApiFor } from './account-api';
import { createAccountStore, type AccountStore } from './account-store';
import { createSignInPrompter, type PromptedSource } from './sign-in-prompter';
import { createTokenStore } from './token-store';

export type AccountApp = Pick<AppContainer, 'platform' | 'ui' | 'feedback' | 'source'>;

const stores = new WeakMap<object, AccountStore>();

function promptedSourceOf(source: AccountApp['source']): PromptedSource {
  const target = source.kind !== 'device' && source.url ? { sourceId: source.id, origin: source.url } : undefined;
  return { kind: source.kind === 'server' ? 'server' : 'online', email: null, ...(target ? { target } : {}) };
}

function makeStore(app: AccountApp): AccountStore {
  const { platform, source } = app;
  const prompter = createSignInPrompter({ ui: app.ui, feedback: app.feedback, sourceOf: () => promptedSourceOf(source) });
  const tokens = createTokenStore({ secrets: platform.secrets, clock: platform.clock });
  const tokenUser = async () => {
    const stored = await tokens.load(source.id);
    return stored ? (decodeTokenUser(stored.accessToken) ?? { userId: null, username: '' }) : null;
  };
  return createAccountStore(accountApiFor({ platform, source }), {
    onSessionEnded: () => prompter.refreshRejected(source.id),
    ...(source.accounts === false ? { withoutAccounts: true } : { tokenUser }),
  });
}

export function accountStoreOf(app: AccountApp): AccountStore {
  let store = stores.get(app);
  if (!store) {
    store = makeStore(app);
    stores.set(app, store);
  }
  return store;
}
