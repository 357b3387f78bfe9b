// The tooltip bubble, and the info tip that opens its bubble on click.
import { useEffect, useId, useLayoutEffect, useRef, useState, type Ref } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Icon } from '../icon';
import { Keycaps } from '../kit/Keycaps';
import { documentDirection, useDirection } from '../overlay/direction';
import { placeMenuBelow } from '../overlay/placement';
import { applyStyleHook } from '../overlay/style-hooks';
import { useDismiss } from '../overlay/use-dismiss';

export type TooltipProps = {
  readonly text: string;
  readonly kbd?: string | null;
  readonly wrap?: boolean;
  readonly isolate?: boolean;
  readonly id?: string;
  readonly echo?: boolean;
  readonly status?: boolean;
  readonly bubbleRef?: Ref<HTMLDivElement>;
};

export function Tooltip(p: TooltipProps) {
  return (
    <div
      ref={p.bubbleRef}
      className={p.wrap ? 'tooltip tooltip--wrap' : 'tooltip'}
      role={p.status ? 'status' : 'tooltip'}
      id={p.id}
      aria-hidden={p.echo ? 'true' : undefined}
    >
      {p.isolate ? <bdi>{p.text}</bdi> : p.text}
      {p.kbd ? <> <Keycaps combo={p.kbd} /></> : null}
    </div>
  );
}

/** Writes a bubble's fixed position below (or above) its control. */
export function placeBubbleBelow(control: Element, bubble: HTMLElement, rtl: boolean, flip = true): void {
  const a = control.getBoundingClientRect();
  const b = bubble.getBoundingClientRect();
  const pos = placeMenuBelow(a, { width: b.width, height: b.height }, { width: window.innerWidth, height: window.innerHeight }, rtl, flip);
  applyStyleHook(bubble, 'tooltip-pos', ['fixed', pos.top, pos.start]);
}

export type InfoTipReason = 'trigger' | 'outside' | 'escape';

export type InfoTipProps = {
  /** The message key of its label, never text already translated. */
  readonly name: string;
  readonly text: string;
  readonly open?: boolean;
  readonly defaultOpen?: boolean;
  readonly onOpenChange?: (open: boolean, reason: InfoTipReason) => void;
};

export function InfoTip(p: InfoTipProps) {
  const { tt } = useI18n();
  const dir = useDirection();
  const [own, setOwn] = useState(p.defaultOpen ?? false);
  const open = p.open ?? own;
  const button = useRef<HTMLButtonElement>(null);
  const bubble = useRef<HTMLDivElement>(null);
  const id = `info-${useId().replace(/\W/g, '')}`;
  const change = (next: boolean, reason: InfoTipReason) => {
    if (p.open === undefined) setOwn(next);
    p.onOpenChange?.(next, reason);
  };
  const latest = useRef(change);
  latest.current = change;
  useDismiss({
    kind: 'tooltip',
    open,
    ref: bubble,
    anchorRef: button,
    onDismiss: (reason) => latest.current(false, reason === 'outside' ? 'outside' : 'escape'),
  });
  // Tooltip layers are not watched by the stack; this one closes on a press outside itself.
  useEffect(() => {
    if (!open) return undefined;
    const onPointerDown = (e: PointerEvent) => {
      const target = e.target instanceof Node ? e.target : null;
      if (target && (button.current?.contains(target) || bubble.current?.contains(target))) return;
      latest.current(false, 'outside');
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    return () => document.removeEventListener('pointerdown', onPointerDown, true);
  }, [open]);
  useLayoutEffect(() => {
    if (open && button.current && bubble.current) placeBubbleBelow(button.current, bubble.current, (dir ?? documentDirection()) === 'rtl', true);
  });
  return (
    <>
      <button
        ref={button}
        type="button"
        className="info-tip"
        aria-label={tt(p.name)}
        aria-expanded={open ? 'true' : 'false'}
        aria-controls={open ? id : undefined}
        onClick={() => change(!open, 'trigger')}
        onKeyDown={(e) => {
          if (e.key !== 'Escape' || !open) return;
          e.preventDefault();
          e.stopPropagation();
          change(false, 'escape');
        }}
      >
        <Icon name="fb.info" />
      </button>
      {open ? <Tooltip bubbleRef={bubble} id={id} text={p.text} wrap status /> : null}
    </>
  );
}
