// The time card of one task: the window's timer service and the read model at
// a minute clock that moves only while this task's timer runs.
import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { useApp } from '../../app/AppRoot';
import { timerService } from '../../app/timer/timer-service';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { timerCards, type TimerCardOptions } from '../../views/models/timer-cards';

export function useTimeCard(taskId: string) {
  const app = useApp();
  const service = timerService(app);
  const state = useSyncExternalStore(service.store.subscribe, service.store.getState);
  const { model } = useReadModelState(app);
  const [now, setNow] = useState(() => app.platform.clock.now());
  const running = state.timer?.taskId === taskId && state.timer.state === 'running';
  // A new timer row is a new instant too: the card must not count from before it.
  useEffect(() => {
    setNow(app.platform.clock.now());
    if (!running) return undefined;
    const minute = setInterval(() => setNow(app.platform.clock.now()), 60_000);
    return () => clearInterval(minute);
  }, [app, running, state.timer]);
  return useMemo(() => {
    const options: TimerCardOptions = {
      movedFrom: state.moved?.to === taskId ? state.moved.from : null,
      ...(state.autoWip === taskId ? { autoWip: true } : {}),
    };
    return timerCards({ model, now }).card(taskId, { timer: state.timer, entries: state.entries }, options);
  }, [model, now, state, taskId]);
}

export type TimeCard = NonNullable<ReturnType<typeof useTimeCard>>;
