// A secondary window's keyboard dispatcher: the shortcut table over the
// window's open layers, honouring the single-key preference, on the whole document.
import { useEffect, useState } from 'react';
import type { AppContainer } from '../../app/app';
import type { Dispatcher } from '../../commands/keyboard/dispatcher';
import { overlayStack } from '../../ui/overlay/overlay-stack';

/** Attached to the document for as long as the calling component lives. */
export function useOwnDispatcher(app: AppContainer): Dispatcher {
  const [dispatcher] = useState(() => app.keyboard.createDispatcher({
    table: app.keyboard.createTable(),
    layers: overlayStack,
    singleKeys: () => app.settings.get().singleKey !== false,
  }));
  useEffect(() => dispatcher.attach(document), [dispatcher]);
  return dispatcher;
}
