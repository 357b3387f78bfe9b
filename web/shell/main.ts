// Entry of every window's page.
import { K } from '../core/k';
import { exposeForAutomation } from '../app/build/automation';
import { bootWindow, type BootSeams } from '../app/boot';
import { showBootFailure } from '../app/boot/boot-failure';
import { invoke } from '../app/bridge/bridge';
import { createDesktopWindows } from '../app/bridge/desktop-services';
import { readDesktopDescriptor, windowLabelOf } from '../app/bridge/platform-capabilities';
import { openDeviceStore, openWindowStore, type WindowRepos } from '../app/boot/store-open';
import { ensureDeviceId } from '../app/boot/boot-steps';
import { createWindowApp, type WindowApp } from '../app/window-mount';
import { lockControllerFor } from '../lock/lock-for-platform';
import { mountWindow } from './mount-window';
import type { V1Importer } from '../app/data/v1-import';
import type { V1Detection, V1ImportResult } from '../backup/v1-import-run';
import type { RestoreRepos } from '../backup/restore';
import { windowSyncFor } from '../sync/engine/window-sync';
import { sourceNameInSentence } from '../views/models/source-name';
import { exposeBootPreview } from './boot/boot-preview';
import { isPopupSurfacePage, mountPopupSurface } from './popup-surface-page';

document.title = `Nivora${K.titleSeparator}`.trimEnd();

const identity = __NIVORA_BUILD_IDENTITY__;

// Every window's app locks with the one controller of its platform object and
// follows sync through its own service; only the main window syncs.
const createApp: typeof createWindowApp = (platform, repos, options) =>
  createWindowApp(platform, repos, {
    ...options,
    session: lockControllerFor,
    sync: (w) => windowSyncFor(w, { sourceName: () => sourceNameInSentence(w.i18n(), w.source) }),
  });

// The sync engine loads in a chunk of its own: a window draws before it syncs.
// A replica's window may open the device store beside its own, to merge or keep a copy there.
const startSync = ({ app, executor, repos, startup }: Parameters<NonNullable<BootSeams<WindowRepos, WindowApp>['startSync']>>[0]) =>
  void import('../sync/engine/source-sync').then(({ startSourceSync }) => startSourceSync({
    container: app, executor, origin: startup.origin, source: startup.source, target: startup.target ?? null,
    pendingCommits: repos.pendingCommits,
    openDevice: () => openDeviceStore(app.platform, ensureDeviceId(app.platform)),
  }));

// The 1.x import runs on few starts: its code loads when a step of it is asked for.
const loadV1 = () => import('../backup/v1-import-run');
const v1Importer: V1Importer<RestoreRepos, V1Detection, V1ImportResult> = {
  detectV1Store: async (probe) => (await loadV1()).v1Importer.detectV1Store(probe),
  readLegacyStore: async (executor, exportedAt) => (await loadV1()).v1Importer.readLegacyStore(executor, exportedAt),
  runV1Import: async (run) => (await loadV1()).v1Importer.runV1Import(run),
};

// The menu window draws only the menu it is given.
if (isPopupSurfacePage(location.search)) mountPopupSurface(document);
else bootWindow({ openStore: openWindowStore, createApp, mount: mountWindow, v1Importer, startSync }, { doc: document, location, identity }).then(
  (booted) => {
    // Compared with the build's own constant, so that other builds drop the hook.
    if (__NIVORA_BUILD_IDENTITY__ === 'e2e') {
      exposeForAutomation(globalThis, booted);
      exposeBootPreview(globalThis, booted.app);
    }
  },
  (error: unknown) =>
    showBootFailure(error, {
      doc: document,
      // Boot may fail before its platform exists, so the window is asked directly.
      showCurrentWindow: () => createDesktopWindows(invoke, windowLabelOf(readDesktopDescriptor())).showCurrentWindow(),
    }),
);
