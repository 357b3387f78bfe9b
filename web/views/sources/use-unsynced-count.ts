// A dialog's count of the work it could lose: counted when the dialog opens,
// again after a sync first or a retry, and busy while its action runs.
import { useCallback, useEffect, useRef, useState } from 'react';

export type CountPhase = 'loading' | 'ready' | 'busy' | 'failed';
export type CountAnswer = { readonly pending: number; readonly uncertain?: boolean };

export type CountFlow = {
  check(): Promise<CountAnswer>;
  syncFirst(): Promise<CountAnswer>;
};

export type UnsyncedCount = {
  readonly phase: CountPhase;
  readonly pending: number;
  readonly uncertain: boolean;
  readonly syncing: boolean;
  retry(): void;
  sync(): void;
  /** Runs the action; a false answer or an error shows the failed state. */
  run(action: () => Promise<boolean>, onDone: () => void): void;
};

export function useUnsyncedCount(flow: CountFlow, start: CountAnswer = { pending: 0 }): UnsyncedCount {
  const [phase, setPhase] = useState<CountPhase>('loading');
  const [count, setCount] = useState<CountAnswer>(start);
  const [syncing, setSyncing] = useState(false);
  const live = useRef(true);
  useEffect(() => () => void (live.current = false), []);
  const counted = useCallback((answer: Promise<CountAnswer>) => {
    answer.then((next) => {
      if (!live.current) return;
      setCount(next);
      setPhase('ready');
    }, () => live.current && setPhase('failed'));
  }, []);
  const retry = useCallback(() => {
    setPhase('loading');
    counted(flow.check());
  }, [flow, counted]);
  useEffect(retry, [retry]);
  return {
    phase,
    pending: count.pending,
    uncertain: count.uncertain === true,
    syncing,
    retry,
    sync() {
      setSyncing(true);
      // A failed sync leaves the count as it was: the flow refuses to go on until it is counted again.
      const next = flow.syncFirst();
      next.finally(() => live.current && setSyncing(false)).catch(() => undefined);
      counted(next.catch(() => flow.check()));
    },
    run(action, onDone) {
      if (phase !== 'ready') return;
      setPhase('busy');
      action().then((ok) => {
        if (ok) onDone();
        else if (live.current) setPhase('failed');
      }, (error: unknown) => {
        console.warn('[data] a data-source action failed', error);
        if (live.current) setPhase('failed');
      });
    },
  };
}
