// The sign-out operations of the open source: its stored session, the
// revoke at its server, its copy on this device, its credentials, and the
// reopening of this device's own store.
import type { SourceRef } from '../../app/app';
import type { DeviceStorage } from '../../store/device-storage';
import { postJson, trimOrigin, type AccountFetch } from '../account-http';
import { readLocalSyncTargetId } from '../online/online-choice';
import { SIGNED_OUT_TOAST_KEY } from '../online/sign-out-notes';
import { createTokenStore, type Secrets } from '../token-store';
import { replicaHooksOf } from '../../sync/engine/replica-hooks';
import type { SignOutPort } from './sign-out-flow';

export type SignOutPlatform = {
  readonly secrets: Secrets;
  readonly clock: { now(): Date; setTimeout(callback: () => void, ms: number): unknown };
  readonly fetch: AccountFetch;
  readonly storage: DeviceStorage;
  readonly bus: { emit(event: 'app:reload', payload: Record<string, never>): void };
  readonly lifecycle: { relaunch(): void };
};

const ACTIVE_SOURCE_KEY = 'nivora.pref.activeSourceId';
// How long the restart waits for a revoke still on its way: the restart ends this process, and a
// request that never left would keep the session alive at the server.
const REVOKE_GRACE_MS = 3000;

/** The source whose credentials the window holds: the open one, or the server this device's store syncs with. */
function credentialSourceIdOf(platform: SignOutPlatform, source: SourceRef): string | null {
  return source.kind === 'device' ? readLocalSyncTargetId(platform.storage) : source.id;
}

export function signOutPortOf({ platform, source, origin }: {
  readonly platform: SignOutPlatform;
  readonly source: SourceRef;
  readonly origin: string;
}): SignOutPort {
  const tokens = createTokenStore({ secrets: platform.secrets, clock: platform.clock });
  const hooks = () => replicaHooksOf(platform, source.id);
  const credentialId = hooks()?.credentialSourceId ?? credentialSourceIdOf(platform, source);
  let revoking: Promise<unknown> = Promise.resolve();
  const revokeSettled = () =>
    Promise.race([revoking.catch(() => undefined), new Promise<void>((done) => void platform.clock.setTimeout(done, REVOKE_GRACE_MS))]);
  return {
    session: async () => (credentialId === null ? null : ((await tokens.load(credentialId))?.refreshToken ?? null)),
    revoke(token) {
      const run = (async () => {
        const answer = await postJson(platform.fetch, `${trimOrigin(hooks()?.origin ?? origin)}/api/auth/logout`, { refresh_token: token });
        if (answer.status < 200 || answer.status > 299) throw new Error(`[sign-out] revoke answered ${answer.status}`);
      })();
      revoking = run;
      return run;
    },
    // The copy changes only through the open source's sync lifecycle, which stops syncing first.
    keepCopy: () => hooks()?.keepCopy() ?? Promise.reject(new Error('replica copy unavailable')),
    removeCopy: () => hooks()?.removeCopy() ?? Promise.reject(new Error('replica removal unavailable')),
    clearCredentials: async () => {
      if (credentialId !== null) await tokens.clear(credentialId);
    },
    forgetCredentials: async () => {
      if (credentialId !== null) await tokens.forget(credentialId);
    },
    async openThisDevice() {
      const written = platform.storage.write(ACTIVE_SOURCE_KEY, 'local');
      if (!written.ok) throw new Error(`[sign-out] This device not opened: ${written.reason}`);
      platform.storage.write(SIGNED_OUT_TOAST_KEY, true);
      platform.bus.emit('app:reload', {});
      await revokeSettled();
      platform.lifecycle.relaunch();
    },
  };
}
