// A server whose address moved needs a fresh sign-in before it syncs again:
// the sign-in dialog opens instead of the engine, and a completed sign-in
// clears the flag and restarts the program.
import { z } from 'zod';
import type { Platform } from '../../app/bridge/platform';
import type { DataSource } from '../../app/boot/startup-source';
import type { TokenStore } from '../../accounts/token-store';

export const addressSignInKey = (sourceId: string): string => `nivora.source.addressSignIn.${sourceId}`;

type SignInApp = {
  readonly platform: Pick<Platform, 'storage' | 'lifecycle'>;
  readonly ui: { get(): { readonly overlay: unknown }; patch(partial: { overlay: Readonly<Record<string, unknown>> }): void; readonly store: { subscribe(listener: () => void): () => void } };
  readonly feedback: { error(input: { readonly key: string }): unknown };
};

const overlayType = (overlay: unknown): unknown => (typeof overlay === 'object' && overlay !== null ? (overlay as { type?: unknown }).type : null);

/** Null when the target may sync; otherwise the sign-in is open and this answers its cancel. */
export function waitForAddressSignIn({ app, target, tokens }: { readonly app: SignInApp; readonly target: DataSource; readonly tokens: Pick<TokenStore, 'load'> }): (() => void) | null {
  const key = addressSignInKey(target.id);
  if (!app.platform.storage.read(key, z.boolean(), false)) return null;
  app.ui.patch({ overlay: { type: 'signIn', sourceId: target.id, src: 'server', origin: target.url ?? '', name: target.label } });
  const stop = app.ui.store.subscribe(() => {
    if (overlayType(app.ui.get().overlay) === 'signIn') return;
    stop();
    tokens.load(target.id).then((stored) => {
      if (!stored) return;
      app.platform.storage.remove(key);
      app.platform.lifecycle.relaunch();
    }, () => void app.feedback.error({ key: 'admin.err.generic' }));
  });
  return stop;
}
