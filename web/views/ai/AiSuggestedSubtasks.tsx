// Suggested sub-tasks inside the sub-task section: a checklist to add.
import { useI18n } from '../../app/AppRoot';
import { useApp } from '../../app/AppRoot';
import { currentAiProvider } from '../../ai/ai-choice';
import { aiTaskWritable } from '../../ai/ai-context';
import { runAiAddSubtasks } from '../../ai/ai-runs';
import { useAiAvailability } from '../../ai/ai-service';
import { Badge, UserText } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { Checkbox } from '../../ui/kit/Checkbox';
import { usePrefs, useReadModelState } from '../../ui/shell/app-hooks';
import { setAiSession, useAiSession } from './ai-session';
import { providerNameOf } from './provider-name';

export function AiSuggestedSubtasks({ taskId }: { readonly taskId: string }) {
  const app = useApp();
  const { tt } = useI18n();
  const prefs = usePrefs(app);
  const state = useAiAvailability(app, prefs.aiProvider === 'cloud' ? 'once' : 'never');
  const s = useAiSession(app, taskId);
  const { model } = useReadModelState(app);
  const choice = currentAiProvider(app);
  const results = s.results;
  // A task that turned view-only keeps its session but offers nothing to add.
  if (!results || results.length === 0 || !choice || !model || !aiTaskWritable(model, taskId)) return null;
  const provider = providerNameOf(choice.meta.name, state, tt);
  const picked = results.filter((r) => r.picked).map((r) => r.title);
  const toggle = (index: number) => setAiSession(app, taskId, { results: results.map((r, i) => (i === index ? { ...r, picked: !r.picked } : r)) });
  const add = async () => {
    if (picked.length === 0) return;
    const outcome = await runAiAddSubtasks(app, { parentId: taskId, titles: picked });
    if (!outcome.ok) return;
    const ids = outcome.result.consequences?.taskIds;
    const first = Array.isArray(ids) && typeof ids[0] === 'string' ? ids[0] : null;
    setAiSession(app, taskId, { results: null, focus: first === null ? null : { to: 'row', id: first } });
  };
  return (
    <div className="ai-sub" role="group" aria-labelledby="h-aisub">
      <p id="h-aisub" className="ai-sub__title" tabIndex={-1}>{tt('ai.suggestedSubtasks')}</p>
      <p className="t-caption t-secondary">{tt('ai.source', { provider })}</p>
      <ul className="ai-sub__list">
        {results.map((r, i) => (
          <li key={`${i}:${r.title}`} className="ai-sub__row">
            <Checkbox state={r.picked} labelledBy={`ai-sub-${i}`} onToggle={() => toggle(i)} />
            <span id={`ai-sub-${i}`} className="ai-sub__text"><UserText>{r.title}</UserText></span>
            <Badge tone="accent">{tt('ai.suggested')}</Badge>
          </li>
        ))}
      </ul>
      <div className="ai-actions">
        <Button variant="primary" label={picked.length === 0 ? tt('common.add') : tt('ai.addSelected', { n: picked.length })} act="aiAdd"
          disabled={picked.length === 0} onClick={() => void add()} />
        <Button label={tt('ai.dismiss')} onClick={() => setAiSession(app, taskId, { results: null, focus: { to: 'suggest', cap: 'subtasks' } })} />
      </div>
    </div>
  );
}
