// The editor's time section: the timer control, time spent against the
// estimate, and the notes about a moved timer or a status it set.
import { useEffect, useRef, type MouseEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { timerCommandIds } from '../../app/timer/timer-service';
import { timerFocusTargets, useTimerCommand } from '../../app/timer/use-timer-command';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { ProgressBar } from '../../ui/kit/ProgressBar';
import { classNames } from '../../ui/kit/class-names';
import { useEditorDispatcher } from '../TaskEditorPanel';
import { TimerControl, type TimerActions } from './TimerControl';
import { useTimeCard, type TimeCard } from './use-time-card';

const firstControlButton = (section: HTMLElement | null) => section?.querySelector<HTMLElement>('.timer-ctl button') ?? null;

function useTimerActions(card: TimeCard | null, section: React.RefObject<HTMLElement | null>): TimerActions {
  const app = useApp();
  const run = useTimerCommand(app);
  const overlay = (type: 'focusSession' | 'editTime', taskId: string) => app.ui.patch({ overlay: { type, taskId } });
  return {
    run(command, e) {
      if (!card) return;
      const button = e.currentTarget;
      const hadFocus = section.current?.contains(document.activeElement) === true && document.activeElement === button;
      const id = timerCommandIds[command];
      void run(id, card.taskId, command === 'start' ? { surface: 'editor' } : {}).finally(() => {
        // The control drew new buttons: focus goes to the first of them, not to the page.
        if (hadFocus && section.current?.contains(document.activeElement) !== true) firstControlButton(section.current)?.focus();
      });
    },
    startFocus() {
      if (!card) return;
      timerFocusTargets(app).focusSession = firstControlButton(section.current);
      const length = app.settings.get().focusLen;
      void run(timerCommandIds.startFocus, card.taskId, { focusLengthMin: typeof length === 'number' ? length : null });
      overlay('focusSession', card.taskId);
    },
    openFocus(e: MouseEvent<HTMLElement>) {
      if (!card) return;
      const caption = e.currentTarget;
      timerFocusTargets(app).focusSession = caption.isConnected ? caption : firstControlButton(section.current);
      overlay('focusSession', card.taskId);
    },
  };
}

/** S starts the timer when idle and stops it otherwise, from anywhere in the editor but a text field. */
function useTimerKey(card: TimeCard | null, section: React.RefObject<HTMLElement | null>) {
  const app = useApp();
  const run = useTimerCommand(app);
  const dispatcher = useEditorDispatcher();
  const latest = useRef(card);
  latest.current = card;
  useEffect(() => {
    if (!dispatcher) return undefined;
    return dispatcher.on('keys.timer', (e) => {
      const c = latest.current;
      const body = section.current?.closest('.editor__body');
      if (!c || c.readonly || !(e.target instanceof Node) || !body?.contains(e.target) || e.event.code !== 'KeyS') return false;
      e.event.preventDefault();
      void run(c.control.kind === 'idle' ? timerCommandIds.start : timerCommandIds.stop, c.taskId, c.control.kind === 'idle' ? { surface: 'editor' } : {});
      return true;
    });
  }, [dispatcher, run, section]);
}

function Figures({ card }: { readonly card: TimeCard }) {
  const app = useApp();
  const i18n = useI18n();
  const pct = card.ratio === null ? null : i18n.fmt.pct(card.ratio);
  const over = card.tone === 'over';
  const flag = over ? i18n.tt('time.overBy', { d: i18n.fmt.dur(card.overByMin) }) : card.tone === 'near' ? i18n.tt('time.near') : null;
  const editTime = (e: MouseEvent<HTMLElement>) => {
    timerFocusTargets(app).editTime = e.currentTarget;
    app.ui.patch({ overlay: { type: 'editTime', taskId: card.taskId } });
  };
  return (
    <>
      <div className="time-figures row row--12">
        <div className="time-figure col col--4">
          <span className="t-caption t-secondary">{i18n.tt('time.spent')}</span>
          <span className="time-figure__value num">{i18n.fmt.dur(card.spentMin)}</span>
          {card.readonly ? null : <button type="button" className="time-link t-caption" data-act="editTime" onClick={editTime}>{i18n.tt('time.edit')}</button>}
        </div>
        <div className="time-figure col col--4">
          <span className="t-caption t-secondary">{i18n.tt('time.vsEstimate')}</span>
          <span className={classNames('time-figure__value num', over && 'is-over')}>{pct ?? '—'}</span>
          {card.estimateMin === null
            ? <span className="t-caption t-secondary">{i18n.tt('time.noEstimate')}</span>
            : <span className="t-caption t-secondary">{i18n.tt('time.ofEstimate', { est: i18n.fmt.dur(card.estimateMin) })}</span>}
          {flag === null ? null : <span className={classNames('t-caption', over ? 't-danger' : 'time-warn')}>{flag}</span>}
        </div>
      </div>
      {card.ratio === null || pct === null ? null : (
        <ProgressBar size="sm" v={card.ratio} tone={over ? 'over' : undefined}
          label={`${i18n.tt('time.vsEstimate')}: ${pct}${flag === null ? '' : ` — ${flag}`}`} />
      )}
    </>
  );
}

export function TimeSection({ taskId }: { readonly taskId: string }) {
  const i18n = useI18n();
  const card = useTimeCard(taskId);
  const section = useRef<HTMLElement>(null);
  const actions = useTimerActions(card, section);
  useTimerKey(card, section);
  if (!card) return null;
  return (
    <section ref={section} id="sec-time" className="editor-section time" aria-labelledby="sec-time-h">
      <h2 id="sec-time-h" className="editor-section__title">{i18n.tt('time.title')}</h2>
      <TimerControl card={card} on={actions} />
      <Figures card={card} />
      {card.control.kind === 'running' && card.autoWip ? <InlineMessage tone="info">{i18n.tt('timer.autoWip')}</InlineMessage> : null}
      {card.movedFrom ? <div role="status"><InlineMessage tone="info">{i18n.tt('timer.moved', { other: card.movedFrom.title })}</InlineMessage></div> : null}
    </section>
  );
}
