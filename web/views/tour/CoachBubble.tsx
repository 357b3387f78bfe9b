// One coach bubble of a tour: the counter, the title and body, an optional
// shortcut line, and Stop, Back and Next (Finish on the last). It points at
// the tour's anchor, or, for the side navigation, stands beside it as a
// dialog of its own.
import { useEffect, useRef } from 'react';
import { useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { Popover } from '../../ui/kit/Popover';
import type { DismissReason } from '../../ui/overlay/overlay-stack';
import { ANCHOR_ID } from './tour-anchor';
import { withKeycaps } from './with-keycaps';

export type CoachBubbleProps = {
  readonly n: number;
  readonly total: number;
  readonly titleKey: string;
  readonly bodyKey: string;
  readonly shortcut?: string | null;
  readonly align: 'start' | 'end';
  /** Beside the side navigation, as a dialog of its own, instead of pointing at an element. */
  readonly nav?: boolean;
  /** The first bubble of an automatic start leaves the focus where it is. */
  readonly quiet?: boolean;
  readonly onStop: () => void;
  readonly onBack: () => void;
  readonly onNext: () => void;
};

function Content(p: CoachBubbleProps) {
  const { tt } = useI18n();
  return (
    <>
      {p.nav ? null : <span className="coach__arrow" aria-hidden="true" />}
      <span className="t-caption coach__count">{tt('onb.tour.step', { n: p.n, total: p.total })}</span>
      <h2 id="coach-title" className="coach__title">{tt(p.titleKey)}</h2>
      <p id="coach-body" className="coach__body">{tt(p.bodyKey)}</p>
      {p.shortcut ? <p className="t-caption coach__keys">{withKeycaps(tt, 'onb.guide.shortcut', 'keys', p.shortcut)}</p> : null}
      <div className="coach__foot">
        <Button variant="tertiary" size="sm" label={tt('onb.guide.stop')} act="tourStop" onClick={p.onStop} />
        <span className="coach__moves">
          {p.n > 1 ? <Button variant="secondary" size="sm" label={tt('onb.back')} act="tourBack" onClick={p.onBack} /> : null}
          <Button variant="primary" size="sm" label={tt(p.n === p.total ? 'onb.tour.finish' : 'onb.tour.next')} act="tourNext" onClick={p.onNext} />
        </span>
      </div>
    </>
  );
}

function NavBubble(p: CoachBubbleProps) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!p.quiet) ref.current?.querySelector<HTMLElement>('[data-act="tourNext"]')?.focus();
  }, [p.quiet, p.n]);
  return (
    <div ref={ref} className="coach coach--nav overlay" role="dialog" aria-labelledby="coach-title" aria-describedby="coach-body">
      <Content {...p} />
    </div>
  );
}

// Tabbing out of the bubble or losing its anchor leaves the tour running.
const keepsTour = (reason: DismissReason) => reason === 'tab-out' || reason === 'anchor-hidden';

export function CoachBubble(p: CoachBubbleProps) {
  if (p.nav) return <NavBubble {...p} />;
  return (
    <Popover anchor={ANCHOR_ID} coach={p.align === 'end' ? 'end' : 'below'} align={p.align} kind="popover"
      focus={!p.quiet} initialFocus="auto" onClose={(reason) => !keepsTour(reason) && p.onStop()}>
      <Content {...p} />
    </Popover>
  );
}
