// The calling window's own events (capture shown, focus, maximised), each
// answering the function that stops it. A window-less page gets no events.
type Listen = (event: string, listener: (payload: unknown) => void) => () => void;
type Swallow = (what: string) => (error: unknown) => void;

export function onWindowShown(listen: Listen | undefined, swallowed: Swallow, callback: () => void): () => void {
  if (!listen) return () => {};
  try {
    return listen('capture:shown', () => callback());
  } catch (error) {
    swallowed('shown subscription')(error);
    return () => {};
  }
}

export function onWindowFocusChanged(callback: (focused: boolean) => void): () => void {
  const win = globalThis.window;
  if (!win) return () => {};
  const focused = () => callback(true);
  const blurred = () => callback(false);
  win.addEventListener('focus', focused);
  win.addEventListener('blur', blurred);
  return () => {
    win.removeEventListener('focus', focused);
    win.removeEventListener('blur', blurred);
  };
}

/** Calls back when a resize changes the maximised state, as `isMaximized` reads it. */
export function onWindowMaximizedChange(isMaximized: () => Promise<boolean>, swallowed: Swallow, callback: (maximized: boolean) => void): () => void {
  const win = globalThis.window;
  if (!win) return () => {};
  let last: boolean | null = null;
  let active = true;
  const onResize = () => {
    isMaximized().then((now) => {
      if (active && now !== last) {
        last = now;
        callback(now);
      }
    }, swallowed('maximised state'));
  };
  win.addEventListener('resize', onResize);
  return () => {
    active = false;
    win.removeEventListener('resize', onResize);
  };
}
