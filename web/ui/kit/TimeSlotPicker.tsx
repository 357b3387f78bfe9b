// A popover list of the day's times, every quarter hour.
import { useEffect, useId, useRef, useState } from 'react';
import { K } from '../../core/k';
import { useI18n } from '../../app/AppRoot';
import { useListNav } from '../interaction/list-nav';
import type { OverlayStack } from '../overlay/overlay-stack';
import { protoStyle } from '../style/proto-style';
import { ListBox, Option } from './ListBox';
import { pickerReason, type PickerCloseReason } from './picker-reasons';
import { Popover } from './Popover';
import { timeSlots } from './time-text';

export type TimeSlotPickerProps = {
  readonly anchorId: string;
  readonly open?: boolean;
  readonly value: string | null;
  readonly label?: string;
  readonly autoFocus?: boolean;
  readonly stack?: OverlayStack;
  readonly onPick: (time: string) => void;
  readonly onOpenChange?: (open: boolean, reason: PickerCloseReason) => void;
};

const slots = timeSlots(K.timeSlotStepMin);

function SlotList(p: TimeSlotPickerProps) {
  const i18n = useI18n();
  const uid = useId().replace(/\W/g, '');
  const box = useRef<HTMLDivElement>(null);
  const first = useRef(true);
  const [active, setActive] = useState(() => Math.max(0, slots.indexOf(p.value ?? '09:00')));
  const pick = (i: number) => {
    p.onPick(slots[i] ?? '00:00');
    p.onOpenChange?.(false, 'select');
  };
  const onKeyDown = useListNav({ count: slots.length, activeIndex: active, onActiveIndexChange: setActive, onPick: pick });
  useEffect(() => {
    const scroller = box.current;
    const option = scroller?.querySelector<HTMLElement>('.option.is-active');
    if (!scroller || !option) return;
    if (first.current) {
      // The first view puts the chosen time in the middle of the box.
      scroller.scrollTop = option.offsetTop - (scroller.clientHeight - option.offsetHeight) / 2;
      first.current = false;
    } else option.scrollIntoView?.({ block: 'nearest' });
    if (p.autoFocus !== false) scroller.querySelector<HTMLElement>('[role="listbox"]')?.focus({ preventScroll: true });
  }, [active, p.autoFocus]);
  const width = box.current?.ownerDocument.getElementById(p.anchorId)?.closest('.input')?.getBoundingClientRect().width;
  const clock = (t: string) => i18n.fmt.time(new Date(2026, 0, 1, Number(t.slice(0, 2)), Number(t.slice(3))));
  return (
    <div className="overlay" role="dialog" aria-label={i18n.tt(p.label ?? 'date.time')}>
      <div ref={box} style={{ ...protoStyle('overlays.dd2ca23b'), ...(width ? protoStyle('overlays.9f3221a7', [Math.round(width)]) : {}) }}>
        <ListBox id={`ts-${uid}`} label={i18n.tt(p.label ?? 'date.time')} focusable activeId={`ts-${uid}-${active}`} onKeyDown={onKeyDown}>
          {slots.map((t, i) => (
            <Option key={t} id={`ts-${uid}-${i}`} active={i === active} selected={t === p.value} onSelect={() => pick(i)}>{clock(t)}</Option>
          ))}
        </ListBox>
      </div>
    </div>
  );
}

export function TimeSlotPicker(p: TimeSlotPickerProps) {
  return (
    <Popover anchor={p.anchorId} id={`${p.anchorId}-pop`} open={p.open} variant="bare" initialFocus="none" stack={p.stack}
      onClose={(reason) => p.onOpenChange?.(false, pickerReason(reason))}>
      <SlotList {...p} />
    </Popover>
  );
}
