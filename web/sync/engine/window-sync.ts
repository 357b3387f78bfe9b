// A window's sync: the service, its status in the UI store, the banners and
// the screen-reader announcements; the held-replica prompt after a refused
// sign-in. The engine itself is mounted later, by the source's start.
import type { AppSync, SyncWindow } from '../../app/members/app-sync';
import { createSignInPrompter } from '../../accounts/sign-in-prompter';
import { bindSyncStatusToUi } from '../status/bind-sync-ui';
import { heldReplicaOverlay } from '../status/held-replica';
import { createSyncAnnouncer } from '../status/sync-announcer';
import { createSyncBanners } from '../status/sync-banners';
import type { SyncStatus } from '../status/sync-status';
import { createSyncService, type SyncService } from './sync-service';

const services = new WeakMap<AppSync, SyncService>();

/** The full service behind a window's `app.sync`, for the source's start to mount its engine on. */
export const syncServiceOf = (sync: AppSync | undefined): SyncService | null => (sync ? (services.get(sync) ?? null) : null);

/** The system's online event: WebKitGTK fires it on the window when the network returns. */
export function windowOnline(target: Pick<Window, 'addEventListener' | 'removeEventListener'> | undefined = globalThis.window) {
  return (listener: () => void): (() => void) => {
    if (!target) return () => {};
    target.addEventListener('online', listener);
    return () => target.removeEventListener('online', listener);
  };
}

function promptFor(w: SyncWindow, service: SyncService): (() => void) | undefined {
  const { source } = w;
  if (!service.mainRole || source.kind === 'device') return undefined;
  const kind = source.kind;
  const origin = source.url ?? null;
  const prompter = createSignInPrompter({
    ui: w.ui, feedback: w.feedback,
    sourceOf: () => ({ kind, email: service.accountEmail(), ...(origin ? { target: { sourceId: source.id, origin } } : {}) }),
  });
  return () => prompter.refreshRejected(source.id);
}

// A refused sign-in with changes held for another account asks what to do with them.
function withHeldPrompt(w: SyncWindow, service: SyncService): SyncService {
  return {
    ...service,
    async signedIn() {
      const answer = await service.signedIn();
      if (answer.ok) return answer;
      const held = await service.heldReplica();
      if (held) w.ui.patch({ overlay: heldReplicaOverlay(held) });
      return answer;
    },
  };
}

export function windowSyncFor(w: SyncWindow, options: { readonly sourceName: () => string; readonly harness?: boolean }): AppSync {
  const base = createSyncService({ role: w.role, harness: options.harness, bus: w.platform.bus, data: w.data.store, onConnectivity: windowOnline() });
  const service = withHeldPrompt(w, base);
  if (options.harness === true) return service;
  const binding = bindSyncStatusToUi({ status: base.store, ui: w.ui, prompt: promptFor(w, base) });
  const banners = createSyncBanners({ feedback: w.feedback, sourceName: options.sourceName, retry: () => service.syncNow() });
  const announce = createSyncAnnouncer({ announce: (text) => w.feedback.announce(text), text: (key, params) => w.i18n().tt(key, params) });
  const follow = (s: SyncStatus) => {
    const state = s.state === 'first-sync' ? 'syncing' : s.state;
    banners.update({ state, failures: s.failures, manual: s.manual });
    announce(state);
  };
  follow(base.store.get());
  const stop = base.store.subscribe(follow);
  const sync: SyncService = {
    ...service,
    dispose() {
      stop();
      binding.dispose();
      service.dispose();
    },
  };
  services.set(sync, sync);
  return sync;
}
