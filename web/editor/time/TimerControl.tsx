// The timer control of the time section: start or focus when idle, stop and
// the running clock while running, resume and stop while paused.
import type { MouseEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { ProgressRing } from '../../ui/kit/ProgressRing';
import { ElapsedTicker } from '../../views/timer/ElapsedTicker';
import type { TimeCard } from './use-time-card';

export type TimerActions = {
  readonly run: (command: 'start' | 'stop' | 'resume', e: MouseEvent<HTMLElement>) => void;
  readonly startFocus: () => void;
  readonly openFocus: (e: MouseEvent<HTMLElement>) => void;
};

export function TimerControl({ card, on }: { readonly card: TimeCard; readonly on: TimerActions }) {
  const app = useApp();
  const i18n = useI18n();
  const { control, taskId } = card;
  if (control.kind === 'idle') {
    const reason = card.readonly ? i18n.tt('share.readOnly') : undefined;
    return (
      <div className="timer-ctl timer-ctl--default" role="timer">
        <Button size="sm" variant="primary" icon="timer.start" label={i18n.tt('timer.start')} act="startTimer" arg={taskId} disabledReason={reason}
          onClick={(e) => on.run('start', e)} />
        <Button size="sm" variant="secondary" icon="field.focus" label={i18n.tt('focus.start')} act="startFocus" arg={taskId} disabledReason={reason}
          onClick={on.startFocus} />
      </div>
    );
  }
  if (control.kind === 'paused') {
    return (
      <div className="timer-ctl timer-ctl--default is-paused" role="timer" aria-label={i18n.tt('timer.pausedAria')}>
        <Button size="sm" variant="primary" icon="timer.start" label={i18n.tt('timer.resume')} act="resumeTimer" arg={taskId} onClick={(e) => on.run('resume', e)} />
        <Button size="sm" variant="secondary" icon="timer.stop" label={i18n.tt('timer.stop')} act="stopTimer" arg={taskId} onClick={(e) => on.run('stop', e)} />
        <ElapsedTicker base={control.clockS} direction={0} clock={null} />
        <span className="timer-ctl__caption t-caption t-secondary">{i18n.tt('timer.paused')}</span>
      </div>
    );
  }
  const { focus } = control;
  return (
    <div className="timer-ctl timer-ctl--default is-running" role="timer" aria-label={i18n.tt('timer.running')}>
      <Button size="sm" variant="secondary" icon="timer.stop" label={i18n.tt('timer.stop')} act="stopTimer" arg={taskId} onClick={(e) => on.run('stop', e)} />
      {focus === null
        ? <span className="timer-ctl__dot" aria-hidden="true" />
        : <ProgressRing v={focus.fraction} size="sm" label={i18n.tt('focus.remainingAria', { t: i18n.fmt.clock(focus.remainingS) })} />}
      {focus === null
        ? <ElapsedTicker base={control.clockS} direction={1} clock={app.platform.clock} />
        : <ElapsedTicker base={focus.remainingS} direction={-1} clock={app.platform.clock} />}
      {focus === null
        ? <span className="timer-ctl__caption t-caption t-secondary">{i18n.tt('timer.runningSince', { time: i18n.fmt.time(new Date(control.since)) })}</span>
        : <button type="button" className="timer-ctl__caption time-link t-caption" onClick={on.openFocus}>{i18n.tt('focus.title')}</button>}
    </div>
  );
}
