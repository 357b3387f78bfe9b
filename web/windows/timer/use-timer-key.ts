// The timer window's S key, on a dispatcher of its own that honours the
// single-key preference and the window's open layers.
import { useEffect, useRef } from 'react';
import type { AppContainer } from '../../app/app';
import { useOwnDispatcher } from '../frame/own-dispatcher';

export function useTimerKey(app: AppContainer, toggle: () => void): void {
  const latest = useRef(toggle);
  latest.current = toggle;
  const dispatcher = useOwnDispatcher(app);
  useEffect(() => dispatcher.on('keys.timer', () => {
    latest.current();
    return true;
  }), [dispatcher]);
}
