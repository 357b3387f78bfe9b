// The sign-out operations of the open source: its stored session, the
// revoke at its server, its copy on this device, its credentials, and the
// reopening of this device's own store.
import type { SourceRef } from '../../app/app';
import type { DeviceStorage } from '../../store/device-storage';
import type { HostJournal } from '../../store/host-journal';
import { postJson, trimOrigin, type AccountFetch } from '../account-http';
import { readLocalSyncTargetId } from '../online/online-choice';
import { SIGNED_OUT_TOAST_KEY } from '../online/sign-out-notes';
import { createTokenStore, type Secrets } from '../token-store';
import type { SignOutPort } from './sign-out-flow';

export type SignOutPlatform = {
  readonly secrets: Secrets;
  readonly clock: { now(): Date; setTimeout(callback: () => void, ms: number): unknown };
  readonly fetch: AccountFetch;
  readonly storage: DeviceStorage;
  readonly bus: { emit(event: 'app:reload', payload: Record<string, never>): void };
  readonly lifecycle: { relaunch(): void };
  readonly invoke: (command: string, args?: Record<string, unknown>) => Promise<unknown>;
  readonly journal: Pick<HostJournal, 'list' | 'remove'>;
};

const ACTIVE_SOURCE_KEY = 'nivora.pref.activeSourceId';
const SYNC_TARGET_KEY = 'nivora.pref.localSyncTargetId';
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
  const credentialId = credentialSourceIdOf(platform, source);
  let revoking: Promise<unknown> = Promise.resolve();
  const revokeSettled = () =>
    Promise.race([revoking.catch(() => undefined), new Promise<void>((done) => void platform.clock.setTimeout(done, REVOKE_GRACE_MS))]);
  return {
    session: async () => (credentialId === null ? null : ((await tokens.load(credentialId))?.refreshToken ?? null)),
    revoke(token) {
      const run = (async () => {
        const answer = await postJson(platform.fetch, `${trimOrigin(origin)}/api/auth/logout`, { refresh_token: token });
        if (answer.status < 200 || answer.status > 299) throw new Error(`[sign-out] revoke answered ${answer.status}`);
      })();
      revoking = run;
      return run;
    },
    async keepCopy() {
      if (source.kind === 'device') {
        platform.storage.remove(SYNC_TARGET_KEY);
        return;
      }
      // Copying a replica into this device's store is not built yet: the replica file stays where it
      // is, so the data stays on this device under this source and opens again when it is chosen.
    },
    async removeCopy() {
      if (source.kind === 'device') throw new Error('[sign-out] this device keeps its own store');
      await platform.invoke('plugin:nivora-db|remove_replica', { sourceId: source.id });
      // The failed writes kept for the removed copy go with it. Only tidying: the copy is already
      // gone, so a journal that cannot be read does not keep the person signed in.
      try {
        for (const entry of await platform.journal.list()) {
          if (entry.sourceId === source.id) await platform.journal.remove(entry.id);
        }
      } catch {
        // The lines stay; they are retried only if this source is opened again.
      }
    },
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
