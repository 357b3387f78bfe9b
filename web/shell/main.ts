// Entry of every window's page.
import { K } from '../core/k';
import { exposeForAutomation } from '../app/build/automation';
import { bootWindow } from '../app/boot';
import { showBootFailure } from '../app/boot/boot-failure';
import { invoke } from '../app/bridge/bridge';
import { createDesktopWindows } from '../app/bridge/desktop-services';
import { readDesktopDescriptor, windowLabelOf } from '../app/bridge/platform-capabilities';
import { openWindowStore } from '../app/boot/store-open';
import { createWindowApp } from '../app/window-mount';
import { lockControllerFor } from '../lock/lock-for-platform';
import { mountWindow } from './mount-window';
import { v1Importer } from '../backup/v1-import-run';
import { exposeBootPreview } from './boot/boot-preview';
import { isPopupSurfacePage, mountPopupSurface } from './popup-surface-page';

document.title = `Nivora${K.titleSeparator}`.trimEnd();

const identity = __NIVORA_BUILD_IDENTITY__;

// Every window's app locks with the one controller of its platform object.
const createApp: typeof createWindowApp = (platform, repos, options) =>
  createWindowApp(platform, repos, { ...options, session: lockControllerFor });

// The menu window draws only the menu it is given.
if (isPopupSurfacePage(location.search)) mountPopupSurface(document);
else bootWindow({ openStore: openWindowStore, createApp, mount: mountWindow, v1Importer }, { doc: document, location, identity }).then(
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
