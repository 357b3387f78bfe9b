// An open inline field commits on the quit flush as its blur would: Ctrl+Q right after
// typing a name ends the program only once the name is saved.
import { useEffect, useLayoutEffect, useRef } from 'react';
import { useOptionalApp } from '../../app/AppRoot';

/** While `open`, the quit flush runs `commit` and waits for what it returns. */
export function useQuitCommit(open: boolean, commit: () => unknown): void {
  const latest = useRef(commit);
  useLayoutEffect(() => {
    latest.current = commit;
  });
  const broker = useOptionalApp()?.services.quitFlushes ?? null;
  useEffect(() => {
    if (!open || broker === null) return undefined;
    return broker.register(async () => {
      await latest.current();
    });
  }, [open, broker]);
}
