// The calendar in its popover or inline, with the optional time row.
import { useState, type ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { OverlayStack } from '../overlay/overlay-stack';
import { Calendar, type CalendarProps } from './Calendar';
import { pickerReason, type PickerCloseReason } from './picker-reasons';
import { Popover } from './Popover';
import { Switch } from './Switch';
import { TimeField } from './TimeField';

export type CalendarTime = {
  readonly value: string | null;
  readonly onChange: (time: string | null) => void;
  /** The switch's own change; without it turning the switch off reads as a cleared time. */
  readonly onToggle?: (on: boolean) => void;
  readonly reminder?: ReactNode;
};

export type CalendarPopoverProps = Omit<CalendarProps, 'time'> & {
  readonly onOpenChange?: (open: boolean, reason: PickerCloseReason) => void;
  readonly time?: CalendarTime;
  readonly anchorId?: string;
  readonly align?: 'start' | 'end';
  readonly open?: boolean;
  readonly child?: boolean;
  readonly container?: 'popover' | 'inline';
  readonly stack?: OverlayStack;
};

function TimeRow({ time }: { time: CalendarTime }) {
  const { t, tt } = useI18n();
  const [on, setOn] = useState(time.value !== null);
  const scrollIn = (el: HTMLElement | null) => el?.scrollIntoView?.({ block: 'nearest' });
  return (
    <div className="col col--8">
      <div className="row">
        <span className="grow" aria-hidden="true">{t('date.addTime')}</span>
        <Switch checked={on} label={tt('date.addTime')} onCheckedChange={(next) => {
          setOn(next);
          if (time.onToggle) time.onToggle(next);
          else if (!next) time.onChange(null);
        }} />
      </div>
      {on ? (
        <div className="row" ref={(el) => {
          const vv = el?.ownerDocument.defaultView?.visualViewport;
          if (!el || !vv) return undefined;
          const onResize = () => scrollIn(el);
          vv.addEventListener('resize', onResize);
          return () => vv.removeEventListener('resize', onResize);
        }}>
          <TimeField value={time.value} label="date.time" onCommit={time.onChange}
            onFocus={() => scrollIn(document.activeElement as HTMLElement | null)} />
          {time.reminder}
        </div>
      ) : null}
    </div>
  );
}

export function CalendarPopover(p: CalendarPopoverProps) {
  const calendar = (
    <Calendar label={p.label} value={p.value} today={p.today} month={p.month} onMonthChange={p.onMonthChange}
      quickPicks={p.quickPicks} weekStart={p.weekStart} autoFocus={p.autoFocus}
      time={p.time ? <TimeRow time={p.time} /> : undefined}
      onPick={(d) => {
        p.onPick(d);
        if (p.container !== 'inline') p.onOpenChange?.(false, 'select');
      }} />
  );
  if (p.container === 'inline' || !p.anchorId) return calendar;
  return (
    <Popover anchor={p.anchorId} id={`${p.anchorId}-pop`} open={p.open} align={p.align ?? 'end'} variant="bare"
      kind={p.child ? 'child-popover' : 'popover'} initialFocus="none" stack={p.stack}
      onClose={(reason) => p.onOpenChange?.(false, pickerReason(reason))}>
      {calendar}
    </Popover>
  );
}
