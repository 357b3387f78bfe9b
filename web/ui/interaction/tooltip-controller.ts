// The timing of the window's one tooltip: which control's tip shows, when,
// and for which input. Listens nowhere itself; the host feeds it events.
import { K } from '../../core/k';

export type TipSource = 'pointer' | 'focus' | 'touch' | 'static';
export type CurrentTip = { readonly el: HTMLElement; readonly source: TipSource };

type Timer = ReturnType<typeof setTimeout> | null;

const tipOf = (target: EventTarget | null): HTMLElement | null =>
  target instanceof Element ? target.closest<HTMLElement>('[data-tip]') : null;

/** True when the tip only repeats the control's accessible name. */
export function isEchoTip(el: Element): boolean {
  const tip = el.getAttribute('data-tip') ?? '';
  const label = el.getAttribute('aria-label');
  return label !== null ? tip === label : tip === (el.textContent ?? '').trim();
}

export function createTooltipController(onChange: (tip: CurrentTip | null) => void) {
  let current: CurrentTip | null = null;
  let showTimer: Timer = null;
  let hideTimer: Timer = null;
  let touchTimer: Timer = null;
  let skipUntilTimer: Timer = null;
  let skipOpen = false;
  let keyboard = true;

  const clear = (t: Timer) => {
    if (t !== null) clearTimeout(t);
    return null;
  };
  const cancelShow = () => (showTimer = clear(showTimer));
  const cancelHide = () => (hideTimer = clear(hideTimer));

  function show(el: HTMLElement, source: TipSource): void {
    cancelShow();
    cancelHide();
    if ((el.getAttribute('data-tip') ?? '') === '') return;
    current = { el, source };
    onChange(current);
  }

  function hide(): void {
    cancelShow();
    cancelHide();
    if (!current) return;
    current = null;
    onChange(null);
    // Moving on to the next control soon after shows its tip at once.
    skipOpen = true;
    skipUntilTimer = clear(skipUntilTimer);
    skipUntilTimer = setTimeout(() => {
      skipOpen = false;
      skipUntilTimer = null;
    }, K.tooltipSkipMs);
  }

  const scheduleHide = () => {
    if (!current || hideTimer !== null) return;
    hideTimer = setTimeout(() => {
      hideTimer = null;
      hide();
    }, K.tooltipHideMs);
  };

  return {
    current: () => current,
    show,
    hide,
    mouseover(target: EventTarget | null, overBubble: boolean) {
      if (overBubble) {
        cancelHide();
        return;
      }
      const el = tipOf(target);
      if (!el) {
        scheduleHide();
        return;
      }
      cancelHide();
      if (current?.el === el) return;
      cancelShow();
      if (current || skipOpen) show(el, 'pointer');
      else showTimer = setTimeout(() => show(el, 'pointer'), K.tooltipDelayMs);
    },
    mouseoutOfWindow: scheduleHide,
    focusin(target: EventTarget | null, focusVisible: boolean) {
      const el = tipOf(target);
      if (el && keyboard && focusVisible) show(el, 'focus');
      else hide();
    },
    focusout() {
      if (current?.source === 'focus') hide();
    },
    /** True when the key was Escape and it closed a tip. */
    keydown(key: string): boolean {
      keyboard = true;
      if (key !== 'Escape' || !current) return false;
      hide();
      return true;
    },
    pointerdown(pointerType: string, target: EventTarget | null) {
      keyboard = false;
      hide();
      const el = tipOf(target);
      if (pointerType !== 'touch' || !el) return;
      touchTimer = clear(touchTimer);
      touchTimer = setTimeout(() => {
        touchTimer = null;
        show(el, 'touch');
        hideTimer = setTimeout(() => {
          hideTimer = null;
          hide();
        }, K.tooltipTouchMs);
      }, K.longPressMs);
    },
    pointerup() {
      touchTimer = clear(touchTimer);
    },
    dispose() {
      cancelShow();
      cancelHide();
      touchTimer = clear(touchTimer);
      skipUntilTimer = clear(skipUntilTimer);
    },
  };
}

export type TooltipController = ReturnType<typeof createTooltipController>;
