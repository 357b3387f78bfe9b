// What the sharing page does: accept, decline (with undo) and take back a
// decline of an invitation, and join with a code.
import type { SharingApp } from './share-actions';
import { nameParam } from './share-names';
import { SharingPageError } from './sharing-errors';
import type { InvitationView } from './sharing-page-transport';
import { sharingPageStoreOf } from './sharing-store';

type PageApp = Pick<SharingApp, 'feedback'>;

const generic = (app: PageApp) => void app.feedback.error({ key: 'admin.err.generic' });
const without = (code: string) => (data: { readonly invitations: readonly InvitationView[] }) => data.invitations.filter((i) => i.code !== code);

export async function acceptInvitation(app: PageApp, code: string, title: string): Promise<boolean> {
  const store = sharingPageStoreOf(app);
  try {
    await store.transport().accept(code);
  } catch {
    return false;
  }
  store.patch((data) => ({ ...data, invitations: without(code)(data) }));
  app.feedback.toast({ key: 'share.x.joined', params: { title: nameParam(title) } });
  await store.load();
  return true;
}

export async function undeclineInvitation(app: PageApp, code: string, invitation: InvitationView): Promise<boolean> {
  const store = sharingPageStoreOf(app);
  try {
    await store.transport().undecline(code);
  } catch {
    generic(app);
    return false;
  }
  store.patch((data) => ({ ...data, invitations: [invitation, ...without(code)(data)] }));
  return true;
}

export async function declineInvitation(app: PageApp, code: string): Promise<boolean> {
  const store = sharingPageStoreOf(app);
  const view = store.view();
  const invitation = view?.status === 'ready' ? view.data.invitations.find((i) => i.code === code) : undefined;
  if (!invitation) return false;
  store.patch((data) => ({ ...data, invitations: without(code)(data) }));
  try {
    await store.transport().decline(code);
  } catch {
    store.patch((data) => ({ ...data, invitations: [invitation, ...without(code)(data)] }));
    generic(app);
    return false;
  }
  app.feedback.toast({ key: 'share.x.declined', action: { labelKey: 'common.undo', run: () => void undeclineInvitation(app, code, invitation) } });
  return true;
}

export async function joinByCode(app: PageApp, code: string): Promise<{ ok: true } | { ok: false; error: 'throttled' | 'invalid' | 'failed' }> {
  const store = sharingPageStoreOf(app);
  try {
    const title = await store.transport().join(code);
    if (title !== null) app.feedback.toast({ key: 'share.x.joined', params: { title: nameParam(title) } });
    await store.load();
    return { ok: true };
  } catch (error) {
    const kind = error instanceof SharingPageError ? error.kind : 'failed';
    if (kind === 'throttled') return { ok: false, error: 'throttled' };
    if (kind === 'notFound') return { ok: false, error: 'invalid' };
    generic(app);
    return { ok: false, error: 'failed' };
  }
}
