// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { K } from '../../core/k';
import { createTooltipController, isEchoTip, type CurrentTip } from './tooltip-controller';

let shown: (string | null)[];
let tips: HTMLElement[];

beforeEach(() => {
  vi.useFakeTimers();
  shown = [];
  document.body.innerHTML = '<button data-tip="One">1</button><button data-tip="Two">2</button><span>none</span><button data-tip="">e</button>';
  tips = [...document.querySelectorAll<HTMLElement>('button')];
});
afterEach(() => vi.useRealTimers());

const make = () => createTooltipController((tip: CurrentTip | null) => shown.push(tip ? `${tip.el.dataset.tip}:${tip.source}` : null));
const plain = () => document.querySelector('span') as HTMLElement;

describe('pointer timing', () => {
  it('shows a tip after the show delay and not before', () => {
    const c = make();
    c.mouseover(tips[0] as HTMLElement, false);
    vi.advanceTimersByTime(K.tooltipDelayMs - 1);
    expect(shown).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(shown).toEqual(['One:pointer']);
  });

  // Inside the skip window the next tip shows at once; after it, the delay applies again.
  it.each([
    ['within the skip window', K.tooltipSkipMs - 1, ['One:pointer', null, 'Two:pointer']],
    ['after the skip window', K.tooltipSkipMs + 1, ['One:pointer', null]],
  ])('moves to the next control %s', (_label, wait, expected) => {
    const c = make();
    c.mouseover(tips[0] as HTMLElement, false);
    vi.advanceTimersByTime(K.tooltipDelayMs);
    c.mouseover(plain(), false);
    vi.advanceTimersByTime(K.tooltipHideMs);
    vi.advanceTimersByTime(wait);
    c.mouseover(tips[1] as HTMLElement, false);
    expect(shown).toEqual(expected);
  });

  it('keeps the tip while the pointer is over the bubble and shows nothing for an empty tip', () => {
    const c = make();
    c.show(tips[0] as HTMLElement, 'pointer');
    c.mouseover(plain(), false);
    c.mouseover(null, true);
    vi.advanceTimersByTime(1000);
    c.show(tips[2] as HTMLElement, 'pointer');
    expect(shown).toEqual(['One:pointer']);
  });
});

describe('keyboard against pointer', () => {
  it('hides on a click and shows on the next focus only after a key press', () => {
    const c = make();
    c.pointerdown('mouse', tips[0] as HTMLElement);
    c.focusin(tips[0] as HTMLElement, true);
    expect(shown).toEqual([]);
    c.keydown('Tab');
    c.focusin(tips[1] as HTMLElement, true);
    expect(shown).toEqual(['Two:focus']);
    c.focusout();
    expect(shown.at(-1)).toBeNull();
  });

  it('closes a shown tip on Escape and reports it handled only then', () => {
    const c = make();
    c.focusin(tips[0] as HTMLElement, true);
    expect([c.keydown('Escape'), c.keydown('Escape')]).toEqual([true, false]);
  });

  it('shows a touch tip after a long press and hides it again', () => {
    const c = make();
    c.pointerdown('touch', tips[0] as HTMLElement);
    vi.advanceTimersByTime(K.longPressMs);
    vi.advanceTimersByTime(K.tooltipTouchMs);
    expect(shown).toEqual(['One:touch', null]);
    c.pointerdown('touch', tips[1] as HTMLElement);
    c.pointerup();
    vi.advanceTimersByTime(K.longPressMs);
    expect(shown).toHaveLength(2);
  });
});

describe('echo tips', () => {
  it.each([
    ['a label equal to the tip', '<button aria-label="Add" data-tip="Add"></button>', true],
    ['a label other than the tip', '<button aria-label="Add task" data-tip="Add"></button>', false],
    ['text equal to the tip', '<button data-tip="Save"> Save </button>', true],
  ])('knows an echo by %s', (_label, html, echo) => {
    document.body.innerHTML = html;
    expect(isEchoTip(document.querySelector('button') as HTMLElement)).toBe(echo);
  });
});
