// The timer window's S key, on a dispatcher of its own that honours the
// single-key preference and the window's open layers.
import { useEffect, useRef } from 'react';
import type { AppContainer } from '../../app/app';
import { overlayStack } from '../../ui/overlay/overlay-stack';

export function useTimerKey(app: AppContainer, toggle: () => void): void {
  const latest = useRef(toggle);
  latest.current = toggle;
  useEffect(() => {
    const dispatcher = app.keyboard.createDispatcher({
      table: app.keyboard.createTable(),
      layers: overlayStack,
      singleKeys: () => app.settings.get().singleKey !== false,
    });
    const off = dispatcher.on('keys.timer', () => {
      latest.current();
      return true;
    });
    const detach = dispatcher.attach(document);
    return () => {
      off();
      detach();
    };
  }, [app]);
}
