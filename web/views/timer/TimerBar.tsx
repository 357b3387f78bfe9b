// The running work timer as a strip under the page: the task (opens it), the
// clock (danger over the estimate), the focus or over-estimate line and Stop.
import { useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { Button } from '../../ui/kit/Button';
import { classNames } from '../../ui/kit/class-names';
import { usePrefs, useReadModelState } from '../../ui/shell/app-hooks';
import { timerCardModel } from '../models/timer-display';
import { useNow } from './use-now';

const MODE_KEY = { focus: 'focus.title', over: 'time.over' } as const;
const RUNNING: ReadonlySet<string> = new Set(['running', 'focus', 'over']);

export function TimerBar() {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const service = timerService(app);
  const device = useSyncExternalStore(service.store.subscribe, service.store.getState);
  const { model, loaded } = useReadModelState(app);
  const prefs = usePrefs(app);
  const running = device.timer !== null;
  const now = useNow(app.platform.clock, running);
  if (!running || !loaded) return null;
  const card = timerCardModel({ model, now, device, focusLengthMin: Number(prefs.focusLen) });
  // Only a timer that runs has a strip; a paused one is spoken for by its prompt or the timer window.
  if (card.taskId === null || !RUNNING.has(card.state)) return null;
  const taskId = card.taskId;
  const named = card.title !== '' && !card.locked;
  const mode = card.state in MODE_KEY ? tt(MODE_KEY[card.state as keyof typeof MODE_KEY]) : null;
  return (
    <section className="timer-bar" aria-label={named ? tt('timer.runningNamed', { task: card.title }) : tt('timer.running')} data-row={card.state}>
      <span className="timer-widget__dot pulse-dot" aria-hidden="true" />
      <Button variant="link" label={named ? card.title : tt('lock.lockedTask')} aria={named ? tt('timer.openTaskNamed', { title: card.title }) : undefined}
        disabled={!named} act="timerBarOpen" onClick={() => app.router.openTask(taskId)} />
      <span className={classNames('timer-bar__clock', card.state === 'over' && 't-danger')} role="timer">{fmt.clock(card.clockS)}</span>
      {mode ? <span className="timer-bar__mode t-caption">{mode}</span> : null}
      <Button size="sm" label={tt('timer.stop')} icon="timer.stop" act="timerBarStop"
        onClick={() => void service.run(timerCommandIds.stop, { taskId })} />
    </section>
  );
}
