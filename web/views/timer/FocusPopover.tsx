// The focus session's panel: its countdown while it runs, the break offer when
// it ran out. It stays open beside the work; Escape hides it.
import { useEffect, useRef } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { IconButton } from '../../ui/kit/IconButton';
import { ProgressRing } from '../../ui/kit/ProgressRing';
import { useOverlayLayer } from '../../ui/overlay/use-dismiss';
import { ElapsedTicker, type TickerClock } from './ElapsedTicker';

export type FocusPopoverProps = {
  readonly title: string;
  readonly ended: boolean;
  readonly remainingS: number;
  readonly fraction: number;
  readonly lengthMin: number;
  readonly paused: boolean;
  readonly clock: TickerClock | null;
  /** Move the focus to the heading on opening. */
  readonly focus?: boolean;
  readonly returnFocus?: () => HTMLElement | null;
  readonly onPause: () => void;
  readonly onResume: () => void;
  readonly onEnd: () => void;
  readonly onHide: () => void;
  readonly onStartBreak: () => void;
  readonly onKeepGoing: () => void;
};

export function FocusPopover(p: FocusPopoverProps) {
  const { tt, fmt } = useI18n();
  const heading = useRef<HTMLHeadingElement>(null);
  useOverlayLayer({ kind: 'popover', open: true, closeOnOutside: false, onEscape: p.onHide, onOutside: () => {}, returnFocus: p.returnFocus });
  useEffect(() => {
    if (p.focus !== false) heading.current?.focus();
  }, [p.focus]);
  const still = p.paused || p.ended;
  const countdown = (
    <div className="focus-pop__count">
      <ProgressRing v={p.ended ? 1 : p.fraction} size="lg" label={tt('focus.remainingAria', { t: fmt.clock(p.remainingS) })} />
      <div className="focus-pop__clock">
        <ElapsedTicker base={p.remainingS} direction={still ? 0 : -1} clock={p.clock} variant="panel" />
        <span className="t-caption">{tt('focus.of', { min: fmt.num(p.lengthMin) })}</span>
      </div>
    </div>
  );
  return (
    <section className="focus-pop overlay" role="dialog" aria-modal="false" aria-labelledby="focus-pop-title" data-state={p.ended ? 'ended' : p.paused ? 'paused' : 'running'}>
      <header className="focus-pop__head">
        <Icon name="field.focus" />
        <h2 id="focus-pop-title" className="t-title" tabIndex={-1} ref={heading}>{tt(p.ended ? 'focus.timeUp' : 'focus.title')}</h2>
        <IconButton icon="act.close" size="sm" label={tt('common.close')} kbd="Escape" onClick={p.onHide} />
      </header>
      {p.ended ? (
        <>
          <p>{tt('focus.breakFrom', { task: p.title })}</p>
          {countdown}
          <div className="focus-pop__actions">
            <Button variant="primary" label={tt('focus.startBreak')} act="focus-startBreak" onClick={p.onStartBreak} />
            <Button label={tt('focus.keepGoing')} act="focus-keepGoing" onClick={p.onKeepGoing} />
          </div>
          <p className="t-caption">{tt('focus.endedNote')}</p>
        </>
      ) : (
        <>
          <p className="focus-pop__task">{p.title}</p>
          {countdown}
          <div className="focus-pop__actions">
            {p.paused
              ? <Button icon="timer.start" label={tt('timer.resume')} act="focus-resume" onClick={p.onResume} />
              : <Button icon="timer.pause" label={tt('timer.pause')} act="focus-pause" onClick={p.onPause} />}
            <Button label={tt('focus.end')} act="focus-end" onClick={p.onEnd} />
          </div>
          <p className="t-caption">{tt('focus.note')}</p>
        </>
      )}
    </section>
  );
}
