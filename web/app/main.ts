// Entry of every window's page.
import { K } from '../core/k';
import { bootWindow } from './boot';
import { showBootFailure } from './boot-failure';
import { roleOfQuery } from './boot-steps';
import { invoke } from './bridge';
import { createDesktopWindows } from './desktop-services';
import { openWindowStore } from './store-open';
import { pageLabelOf } from './window-labels';
import { createWindowApp, mountWindow } from './window-mount';

document.title = `Nivora${K.titleSeparator}`.trimEnd();

bootWindow({ openStore: openWindowStore, createApp: createWindowApp, mount: mountWindow }, { doc: document, location }).catch(
  (error: unknown) =>
    showBootFailure(error, {
      doc: document,
      // Boot may fail before its platform exists, so the window is asked directly.
      showCurrentWindow: () => createDesktopWindows(invoke, pageLabelOf(roleOfQuery(location.search), location.search)).showCurrentWindow(),
    }),
);
