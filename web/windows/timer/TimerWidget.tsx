// The timer window's body: the running clock, what the timer is doing and its
// buttons, refreshed every second.
import { useEffect, useRef } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { useAnnouncer } from '../../ui/interaction/announcer';
import { protoStyle } from '../../ui/style/proto-style';
import type { TimerCard, TimerDisplayState } from '../../views/models/timer-display';

export type ShownTimerState = TimerDisplayState | 'stop-failed';

export type TimerWidgetActions = {
  readonly onPick: () => void;
  readonly onStop: () => void;
  readonly onPause: () => void;
  readonly onResume: () => void;
  readonly onKeepTime: () => void;
  readonly onRetry: () => void;
  readonly onStartBreak: () => void;
  readonly onKeepGoing: () => void;
};

const announced: Partial<Record<ShownTimerState, readonly [string, 'polite' | 'assertive']>> = {
  running: ['timer.running', 'polite'], paused: ['timer.paused', 'polite'], 'idle-paused': ['timer.paused', 'polite'],
  over: ['time.over', 'polite'], ended: ['focus.timeUp', 'polite'], 'stop-failed': ['timer.stopFailed', 'assertive'],
};

const statusKeys: Partial<Record<ShownTimerState, string>> = {
  idle: 'timer.none', focus: 'focus.title', over: 'time.over', ended: 'focus.timeUp', paused: 'timer.paused',
  'idle-paused': 'timer.idleStopped', 'stop-failed': 'timer.stopFailed',
};

function useStateAnnouncement(state: ShownTimerState): void {
  const { tt } = useI18n();
  const { announce } = useAnnouncer();
  const last = useRef<ShownTimerState | null>(null);
  useEffect(() => {
    if (last.current === state) return;
    const first = last.current === null;
    last.current = state;
    const said = announced[state];
    if (!first && said) announce(tt(said[0]), said[1]);
  }, [state, tt, announce]);
}

export function TimerWidget({ card, state, dir, on }: {
  readonly card: TimerCard;
  readonly state: ShownTimerState;
  readonly dir: 'ltr' | 'rtl';
  readonly on: TimerWidgetActions;
}) {
  const { tt, fmt } = useI18n();
  useStateAnnouncement(state);
  const percent = Math.round(card.focusProgress * 100);
  const status = statusKeys[state];
  const statusText = status ? tt(status, { n: card.idleMin }) : '';
  const primary = { 'data-window-primary': '' };
  const label = card.title && !card.locked ? tt('timer.runningNamed', { task: card.title }) : tt('timer.running');
  const fill = state === 'focus' ? protoStyle('timer-window-fill', [`linear-gradient(to ${dir === 'rtl' ? 'left' : 'right'}, var(--accent-subtle-bg) ${percent}%, transparent ${percent}%)`]) : undefined;
  return (
    <div className="timer-widget" role="timer" aria-label={label} data-row={state} style={fill}>
      <div className="timer-widget__row">
        {state === 'focus' ? (
          <span className="sr-only" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent}
            aria-label={tt('focus.remainingAria', { t: fmt.clock(card.focusRemainingS) })} />
        ) : null}
        {state === 'idle' ? null : <span className="timer-widget__clock" data-part="clock">{fmt.clock(card.clockS)}</span>}
        {state === 'running' || state === 'stop-failed' ? <span className="timer-widget__dot pulse-dot" aria-hidden="true" /> : null}
        {statusText ? (
          <span className="timer-widget__status" data-part="status" title={statusText} role={state === 'stop-failed' ? 'alert' : undefined}>{statusText}</span>
        ) : <span className="timer-widget__status" />}
        {state === 'focus' ? <span className="timer-widget__remaining" data-part="remaining">{fmt.clock(card.focusRemainingS)}</span> : null}
      </div>
      <div className="timer-widget__actions">
        {state === 'idle' ? (
          <Button variant="primary" label={tt('win.pickTask')} act="timer-pick" attrs={primary} onClick={on.onPick} />
        ) : (
          <>
            {state === 'idle-paused' ? <Button label={tt('timer.keepTime')} act="timer-keepTime" onClick={on.onKeepTime} /> : null}
            {state === 'stop-failed' ? <Button label={tt('common.retry')} act="timer-retry" onClick={on.onRetry} /> : null}
            {state === 'ended' ? (
              <>
                <Button label={tt('focus.startBreak')} act="timer-startBreak" onClick={on.onStartBreak} />
                <Button label={tt('focus.keepGoing')} act="timer-keepGoing" onClick={on.onKeepGoing} />
              </>
            ) : state === 'paused' || state === 'idle-paused' ? (
              <Button icon="timer.start" label={tt('timer.resume')} act="timer-resume" onClick={on.onResume} />
            ) : (
              <Button icon="timer.pause" label={tt('timer.pause')} act="timer-pause" onClick={on.onPause} />
            )}
            <Button variant="primary" icon="timer.stop" label={tt('timer.stop')} act="timer-stop" attrs={primary} onClick={on.onStop} />
          </>
        )}
      </div>
    </div>
  );
}
