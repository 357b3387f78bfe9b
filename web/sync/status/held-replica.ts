// The overlay record of changes held for another account, and the sign-in
// the sync status asks for.
import { signInOverlayFor, type SignInTarget } from '../../accounts/sign-in-prompter';

export type HeldReplica = { readonly email: string | null; readonly pending: number };

export function heldReplicaOverlay(held: { readonly pending: number; readonly email?: string | null }, confirm = false) {
  return {
    type: 'heldReplica', pending: held.pending,
    ...(typeof held.email === 'string' ? { email: held.email } : {}),
    ...(confirm ? { step: 'confirm' } : {}),
  };
}

export function readHeldReplica(overlay: unknown): HeldReplica | null {
  if (typeof overlay !== 'object' || overlay === null) return null;
  const o = overlay as Record<string, unknown>;
  if (o.type !== 'heldReplica') return null;
  return { email: typeof o.email === 'string' ? o.email : null, pending: typeof o.pending === 'number' ? o.pending : 0 };
}

export type SyncSignInSource = { readonly kind: 'online' | 'server'; readonly id?: string; readonly origin?: string | null };

export function openSignInForSync(ui: { patch(patch: object): void }, source: SyncSignInSource, email: string | null): void {
  const target: SignInTarget | undefined = source.id && source.origin ? { sourceId: source.id, origin: source.origin } : undefined;
  ui.patch({ sync: 'signin', overlay: signInOverlayFor(source.kind, email, target) });
}
