// Sends the e-mail verification link again and says how it went.
import { AccountError } from './account-http';
import { accountStoreOf, type AccountApp } from './account-store-of';

/** True when a new link is on its way. */
export async function sendVerificationEmail(app: AccountApp): Promise<boolean> {
  const store = accountStoreOf(app);
  // The account API of some sources has no verification route.
  const send = (store.api as { sendEmailVerification?: () => Promise<'sent' | 'alreadyVerified'> }).sendEmailVerification;
  if (!send) {
    app.feedback.toast({ tone: 'error', key: 'admin.err.generic' });
    return false;
  }
  try {
    if ((await send()) === 'alreadyVerified') {
      app.feedback.toast({ tone: 'success', key: 'acct.x.emailConfirmed' });
      void store.loadIdentity();
      return false;
    }
    // The link names the address: a store nobody has read yet reads who is signed in first.
    if (store.getState().identity === 'idle') await store.loadIdentity();
    const { profile, tokenUser } = store.getState();
    app.feedback.toast({ tone: 'success', key: 'acct.x.linkSent', params: { email: profile.email || tokenUser?.username || '' } });
    return true;
  } catch (error) {
    const wait = error instanceof AccountError && error.code === 'resend_cooldown';
    app.feedback.toast(wait ? { tone: 'info', key: 'acct.x.linkWait' } : { tone: 'error', key: 'admin.err.generic' });
    return false;
  }
}
