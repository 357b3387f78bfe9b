// Entry of every window's page.
import { K } from '../core/k';
import { exposeForAutomation } from './automation';
import { bootWindow } from './boot';
import { showBootFailure } from './boot-failure';
import { invoke } from './bridge';
import { createDesktopWindows } from './desktop-services';
import { readDesktopDescriptor, windowLabelOf } from './platform-capabilities';
import { openWindowStore } from './store-open';
import { createWindowApp, mountWindow } from './window-mount';

document.title = `Nivora${K.titleSeparator}`.trimEnd();

const identity = __NIVORA_BUILD_IDENTITY__;

bootWindow({ openStore: openWindowStore, createApp: createWindowApp, mount: mountWindow }, { doc: document, location, identity }).then(
  (booted) => {
    // Compared with the build's own constant, so that other builds drop the hook.
    if (__NIVORA_BUILD_IDENTITY__ === 'e2e') exposeForAutomation(globalThis, booted);
  },
  (error: unknown) =>
    showBootFailure(error, {
      doc: document,
      // Boot may fail before its platform exists, so the window is asked directly.
      showCurrentWindow: () => createDesktopWindows(invoke, windowLabelOf(readDesktopDescriptor())).showCurrentWindow(),
    }),
);
