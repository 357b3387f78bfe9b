// Changing a server's address. A move to another origin is a new server as
// far as sign-in goes: it needs a fresh count first, drops the stored tokens
// and asks for a sign-in at the new address on the next start.
import type { DataSource } from '../../app/boot/startup-source';
import { addressSignInKey } from '../../sync/engine/address-sign-in';
import type { ConnectResult, createServerAddressEntry } from '../server-address-entry';
import { hooksOf, readLocalSyncTargetId, tokensOf, type FlowApp } from './flow-app';
import type { RemovalCheck, RemoveServerFlow } from './remove-server-flow';

type AddressEntry = Pick<ReturnType<typeof createServerAddressEntry>, 'get' | 'connect'>;

export type EditServerAddressFlow = {
  check(): Promise<RemovalCheck>;
  syncFirst(): Promise<RemovalCheck>;
  readonly canSync: boolean;
  /** Null when nothing was saved: no tested address, or a new origin without a fresh count. */
  save(entry: AddressEntry): Promise<ConnectResult | null>;
};

export function originOf(url: string): string | null {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
}

export function createEditServerAddressFlow(app: FlowApp, server: DataSource, counts: RemoveServerFlow): EditServerAddressFlow {
  let fresh = false;
  const counted = async (count: () => Promise<RemovalCheck>) => {
    fresh = false;
    const answer = await count();
    fresh = true;
    return answer;
  };
  const inUse = () => server.id === app.source.id || (app.source.kind === 'device' && readLocalSyncTargetId(app) === server.id);
  return {
    canSync: counts.canSync,
    check: () => counted(counts.check),
    syncFirst: () => counted(counts.syncFirst),
    async save(entry) {
      const state = entry.get();
      if (state.phase !== 'ok' || state.resolved === null || !server.url) return null;
      if (originOf(state.resolved) !== originOf(server.url)) {
        if (!fresh) return null;
        fresh = false;
        if (!app.platform.storage.write(addressSignInKey(server.id), true).ok) throw new Error('sign-in write failed');
        if (inUse()) await hooksOf(app, server.id === app.source.id ? server.id : 'local')?.stopTransport();
        await tokensOf(app).forget(server.id);
      }
      return entry.connect();
    },
  };
}
