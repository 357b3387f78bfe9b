// The suggested priority beside the current one, with Apply and Close.
import type { ReactNode } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { quadrantOrNone, type AiTaskSnapshot } from '../../ai/ai-context';
import { runAiApplyPriority } from '../../ai/ai-runs';
import type { AiPriorityAnswer } from '../../ai/ai-types';
import { levelRank, type Level } from '../../core/levels';
import { Icon } from '../../ui/icon';
import { PriorityBadge } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { setAiSession } from './ai-session';

export type PrioritySuggestionProps = { readonly app: AppContainer; readonly snap: AiTaskSnapshot; readonly answer: AiPriorityAnswer; readonly dismiss: ReactNode };

export function PrioritySuggestion({ app, snap, answer, dismiss }: PrioritySuggestionProps) {
  const { tt, dir } = useI18n();
  const now = quadrantOrNone(snap.importance, snap.urgency);
  const next = quadrantOrNone(answer.importance, answer.urgency);
  const levels = (imp: Level, urg: Level) => tt('ai.levels', { imp: tt(`imp.${levelRank[imp]}`), urg: tt(`urg.${levelRank[urg]}`) });
  const apply = async () => {
    const outcome = await runAiApplyPriority(app, { taskId: snap.id, importance: answer.importance, urgency: answer.urgency, label: tt(`prio.${next}`) });
    if (outcome.ok) setAiSession(app, snap.id, { phase: 'idle', priority: null, focus: { to: 'importance' } });
  };
  return (
    <div className="ai-suggest">
      <p className="ai-suggest__title" tabIndex={-1}>
        {tt('ai.prioSuggestion')}
        <span className="sr-only">{` ${tt('ai.currentPrefix')} ${tt(`prio.${now}`)}, ${tt('ai.suggestedPrefix')} ${tt(`prio.${next}`)}`}</span>
      </p>
      <p className="ai-suggest__badges" aria-hidden="true">
        <PriorityBadge q={now} label /> <Icon name="nav.forward" size="sm" /> <PriorityBadge q={next} label />
      </p>
      <p className="t-caption">{levels(snap.importance, snap.urgency)}{dir === 'rtl' ? ' ← ' : ' → '}{levels(answer.importance, answer.urgency)}</p>
      <p className="ai-suggest__reason">{answer.reason}</p>
      <div className="ai-actions">
        <Button variant="primary" label={tt('common.apply')} act="aiApply" onClick={() => void apply()} />
        {dismiss}
      </div>
    </div>
  );
}
