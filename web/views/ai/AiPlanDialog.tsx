// "Plan with AI": the goal form, consent, the wait, the review and the saved
// outcome, one phase at a time, over the main window's workspace.
import { useEffect, useMemo, type ReactNode } from 'react';
import { useApp, useI18n, type RenderingI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { currentAiProvider } from '../../ai/ai-choice';
import { aiQuotaTime } from '../../ai/ai-errors';
import { useAiAvailability } from '../../ai/ai-service';
import { aiPlanNames } from '../../ai/ai-context';
import { localDateOf } from '../../core/calendar/zone';
import { useReadModelState, usePrefs, useUiState } from '../../ui/shell/app-hooks';
import { Button } from '../../ui/kit/Button';
import { Dialog } from '../../ui/kit/Dialog';
import { FormActions } from '../../ui/kit/FormActions';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { Spinner } from '../../ui/kit/Spinner';
import { AiCallout } from './AiCallout';
import { AiPlanReview } from './AiPlanReview';
import { aiCopyOf } from './ai-copy';
import { providerNameOf } from './provider-name';
import { allowAiPlan, ensureAiCommands, rerunAiPlan, saveAiPlan, submitAiPlan, undoAiPlan, type PlanCopy } from './plan-actions';
import { planCounts } from './plan-draft';
import { PlanForm } from './PlanForm';
import { aiPlanSession, cancelAiPlanRequest, closeAiPlan, patchAiPlanSession, useAiPlanSession, type AiPlanSession } from './plan-session';

type Parts = { readonly app: AppContainer; readonly s: AiPlanSession; readonly text: PlanCopy; readonly provider: string; readonly offline: boolean };

function CountsLine({ s }: { readonly s: AiPlanSession }) {
  const { tt } = useI18n();
  if (!s.draft) return null;
  const c = planCounts(s.draft);
  const parts = [tt('ai.plan.countTasks', { n: c.tasks })];
  if (c.newLists > 0) parts.push(tt('ai.plan.countNewLists', { n: c.newLists }));
  if (c.existingLists > 0) parts.push(tt('ai.plan.countExistingLists', { n: c.existingLists }));
  if (c.newProjects > 0) parts.push(tt('ai.plan.countNewProjects', { n: c.newProjects }));
  return <p className="t-secondary" role="status">{parts.join(' · ')}</p>;
}

function goSettings(app: AppContainer) {
  closeAiPlan(app);
  app.router.openSettings('ai');
}

function footerOf({ app, s, text, provider, offline }: Parts, tt: RenderingI18n['tt']): ReactNode {
  const close = <Button label={tt('common.close')} act="aiPlanClose" onClick={() => closeAiPlan(app)} />;
  const cancel = <Button label={tt('common.cancel')} act="aiPlanClose" onClick={() => closeAiPlan(app)} />;
  const settings = <Button variant="primary" label={tt('ai.turnOn')} act="go" arg="settings:ai" onClick={() => goSettings(app)} />;
  switch (s.phase) {
    case 'input':
      return <FormActions secondary={cancel} primary={<Button variant="primary" icon="tool.ai" label={tt('ai.plan.make')} act="aiPlanMake"
        ariaDisabled={offline} attrs={offline ? { 'aria-describedby': 'ai-plan-why' } : undefined} onClick={() => !offline && submitAiPlan(app, text)} />} />;
    case 'review': case 'saving': {
      const n = s.draft ? planCounts(s.draft).tasks : 0;
      return <FormActions start={<CountsLine s={s} />}
        secondary={<>{cancel}<Button icon="act.retry" label={tt('ai.plan.regenerate')} act="aiPlanRegenerate" tip={tt('ai.plan.regenerateHint', { provider })}
          disabled={s.phase === 'saving'} onClick={() => rerunAiPlan(app, text)} /></>}
        primary={<Button variant="primary" label={n === 0 ? tt('common.add') : tt('ai.plan.save', { n })} act="aiPlanSave" disabled={n === 0}
          busy={s.phase === 'saving'} onClick={() => void saveAiPlan(app)} />} />;
    }
    case 'saved':
      return <FormActions secondary={<>{close}
        <Button icon="act.undo" label={tt('ai.plan.undo')} act="aiPlanUndo" onClick={() => void undoAiPlan(app).then((done) => done && closeAiPlan(app))} /></>}
        primary={<Button variant="primary" label={tt('ai.plan.openList', { list: s.saved?.listName ?? '' })} act="aiPlanOpen" onClick={() => {
          const listId = s.saved?.listId ?? null;
          if (listId !== null) app.router.navigate({ view: 'workspace', list: listId });
          closeAiPlan(app);
        }} />} />;
    case 'off': case 'notConfigured':
      return <FormActions secondary={close} primary={settings} />;
    case 'error': case 'empty':
      return <FormActions secondary={<Button label={tt('common.back')} act="aiPlanBack" onClick={() => patchAiPlanSession(app, { phase: 'input' })} />}
        primary={<Button variant="primary" icon="act.retry" label={tt('common.retry')} act="aiPlanRetry" onClick={() => rerunAiPlan(app, text)} />} />;
    case 'limit':
      return <FormActions secondary={close} />;
    default:
      return null;
  }
}

function BodyOf({ parts, names, now, today }: { readonly parts: Parts; readonly names: ReturnType<typeof aiPlanNames>; readonly now: Date; readonly today: string }) {
  const { tt, fmt } = useI18n();
  const { app, s, text, provider, offline } = parts;
  switch (s.phase) {
    case 'input':
      return <PlanForm app={app} session={s} names={names} provider={provider} now={now} offline={offline} />;
    case 'consent':
      return <AiCallout title={tt('ai.plan.consent', { provider })} text={tt('ai.privacy', { provider })} actions={<>
        <Button variant="primary" label={tt('common.allow')} act="aiPlanAllow" onClick={() => allowAiPlan(app, text)} />
        <Button label={tt('common.cancel')} act="aiPlanBack" onClick={() => patchAiPlanSession(app, { phase: 'input' })} />
      </>} />;
    case 'loading':
      return <div className="ai-plan__loading"><Spinner /><p role="status">{tt('ai.plan.thinking')}</p>
        <Button variant="link" label={tt('common.cancel')} act="aiPlanCancel" onClick={() => cancelAiPlanRequest(app)} /></div>;
    case 'review': case 'saving':
      return s.draft ? <AiPlanReview draft={s.draft} editing={s.editing} names={names} today={today} provider={provider} saveFailed={s.saveFailed}
        onChange={(draft) => patchAiPlanSession(app, { draft })} onEdit={(editing) => patchAiPlanSession(app, { editing })} /> : null;
    case 'saved':
      return <div className="ai-plan__saved"><InlineMessage tone="success" live>{tt('ai.plan.saved', { n: s.saved?.count ?? 0 })}</InlineMessage>
        <p className="ai-plan__saved-title">{tt('ai.plan.savedTitle')}</p></div>;
    case 'limit':
      return <InlineMessage tone="error">{tt('ai.quota', { time: aiQuotaTime(s.resetsAt, fmt.time) })}</InlineMessage>;
    case 'off':
      return <InlineMessage tone="info">{tt('ai.plan.off')}</InlineMessage>;
    case 'notConfigured':
      return <InlineMessage tone="error">{tt('ai.notConfigured', { provider })}</InlineMessage>;
    case 'error':
      return <InlineMessage tone="error">{tt('ai.error')}</InlineMessage>;
    case 'empty':
      return <InlineMessage tone="info">{tt('ai.plan.empty')}</InlineMessage>;
  }
}

export function AiPlanDialog() {
  const app = useApp();
  const i18n = useI18n();
  const s = useAiPlanSession(app);
  const prefs = usePrefs(app);
  useUiState(app);
  const { model } = useReadModelState(app);
  const availability = useAiAvailability(app, prefs.aiProvider === 'cloud' ? 'once' : 'never');
  const choice = currentAiProvider(app);
  const provider = choice ? providerNameOf(choice.meta.name, availability, i18n.tt) : '';
  const offline = Boolean(choice?.meta.needsNetwork) && app.ui.get().sync === 'offline';
  const text = useMemo<PlanCopy>(() => ({ copy: aiCopyOf(i18n), lang: i18n.lang === 'ar' ? 'ar' : 'en' }), [i18n]);
  const names = useMemo(() => (model ? aiPlanNames(model) : { lists: [], projects: [] }), [model]);
  useEffect(() => {
    ensureAiCommands(app);
    const holder = aiPlanSession(app);
    return () => {
      // A dialog that goes away leaves no request behind.
      holder.epoch += 1;
      holder.controller?.abort();
      holder.controller = null;
    };
  }, [app]);
  const now = app.platform.clock.now();
  const parts: Parts = { app, s, text, provider, offline };
  return (
    <Dialog id="ai-plan" icon="tool.ai" title="ai.plan.title" desc={s.phase === 'input' ? 'ai.plan.desc' : undefined} size="lg" bar
      busy={s.phase === 'saving'} onClose={() => closeAiPlan(app)} closeAct="aiPlanClose"
      onSubmit={s.phase === 'input' && !offline ? () => submitAiPlan(app, text) : undefined}
      footer={footerOf(parts, i18n.tt)}>
      <BodyOf parts={parts} names={names} now={now} today={localDateOf(now.toISOString())} />
    </Dialog>
  );
}
