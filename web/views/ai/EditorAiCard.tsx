// The editor's AI card ("sec-ai"): suggest sub-tasks or a priority for the
// open task, with every state of a request and the priority suggestion.
import { useEffect, useMemo, useRef, type ReactNode } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { currentAiProvider } from '../../ai/ai-choice';
import { recordAiConsent } from '../../ai/ai-consent';
import { aiTaskSnapshots, type AiTaskSnapshot } from '../../ai/ai-context';
import { aiQuotaTime } from '../../ai/ai-errors';
import { aiCommandIds } from '../../ai/ai-commands';
import { useAiAvailability, type AiAvailabilityState } from '../../ai/ai-service';
import type { AiProviderChoice } from '../../ai/ai-types';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { Spinner } from '../../ui/kit/Spinner';
import { usePrefs, useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { AiCallout } from './AiCallout';
import { aiCopyOf } from './ai-copy';
import { cancelAiSuggestion, runAiSuggestion, setAiSession, useAiSession, type AiCap, type AiSession } from './ai-session';
import { ensureAiCommands } from './plan-actions';
import { PrioritySuggestion } from './PrioritySuggestion';
import { providerNameOf } from './provider-name';
import { useAiFocus } from './use-ai-focus';

type CardParts = {
  readonly app: AppContainer;
  readonly snap: AiTaskSnapshot;
  readonly choice: AiProviderChoice;
  readonly s: AiSession;
  readonly state: AiAvailabilityState;
  readonly provider: string;
  readonly run: (cap: AiCap) => void;
};

const toSuggest = (s: AiSession) => ({ phase: 'idle' as const, priority: null, focus: { to: 'suggest' as const, cap: s.cap ?? 'subtasks' } });

function SuggestButtons({ p, disabled }: { readonly p: CardParts; readonly disabled: boolean }) {
  const { tt } = useI18n();
  const attrs = disabled ? { 'aria-describedby': 'ai-why' } : undefined;
  return (
    <div className="ai-actions">
      <Button icon="tool.ai" label={tt('ai.suggestSubtasks')} act={disabled ? undefined : 'aiSub'} ariaDisabled={disabled} attrs={{ ...attrs, 'data-cap': 'subtasks' }}
        onClick={() => !disabled && p.run('subtasks')} />
      <Button icon="field.priority" label={tt('ai.suggestPriority')} act={disabled ? undefined : 'aiPrio'} ariaDisabled={disabled} attrs={{ ...attrs, 'data-cap': 'priority' }}
        onClick={() => !disabled && p.run('priority')} />
    </div>
  );
}

function Message({ tone, text, action }: { readonly tone: 'error' | 'info'; readonly text: string; readonly action: ReactNode }) {
  return <><InlineMessage tone={tone} live>{text}</InlineMessage><div className="ai-actions">{action}</div></>;
}

function CardBody({ p }: { readonly p: CardParts }) {
  const { tt, fmt } = useI18n();
  const { app, s, provider, snap } = p;
  const retry = <Button icon="act.retry" label={tt('common.retry')} onClick={() => s.cap && p.run(s.cap)} />;
  const dismiss = <Button label={tt('ai.dismiss')} act="aiClose" onClick={() => setAiSession(app, snap.id, toSuggest(s))} />;
  const settings = <Button label={tt('ai.turnOn')} act="go" arg="settings:ai" onClick={() => app.router.openSettings('ai')} />;
  switch (s.phase) {
    case 'thinking':
      return <p className="ai-thinking" role="status"><Spinner size="sm" /> {tt('ai.thinking')}
        <Button variant="link" label={tt('common.cancel')} act="aiCancel" onClick={() => cancelAiSuggestion(app, snap.id, s.cap)} /></p>;
    case 'error': return <Message tone="error" text={tt('ai.error')} action={retry} />;
    case 'offline': return <Message tone="error" text={tt('ai.offline', { provider })} action={retry} />;
    case 'quota': return <Message tone="error" text={tt('ai.quota', { time: aiQuotaTime(s.resetsAt, fmt.time) })} action={dismiss} />;
    case 'locked': return <Message tone="info" text={tt('ai.lockedList', { provider })} action={dismiss} />;
    case 'notConfigured': return <Message tone="error" text={tt('ai.notConfigured', { provider })} action={settings} />;
    case 'priority':
      if (s.priority) return <PrioritySuggestion app={app} snap={snap} answer={s.priority} dismiss={dismiss} />;
      break;
    case 'empty':
      return <><p role="status" className="t-secondary">{tt('ai.noSuggestions')}</p><SuggestButtons p={p} disabled={false} />
        <p className="t-caption t-secondary">{tt('ai.privacy', { provider })}</p></>;
    case 'consent':
      return <AiCallout title={tt('ai.consent', { provider })} text={tt('ai.privacy', { provider })} actions={<>
        <Button variant="primary" label={tt('common.allow')} act="aiAllow" onClick={() => {
          recordAiConsent(app);
          if (s.cap) p.run(s.cap);
          else setAiSession(app, snap.id, { phase: 'idle' });
        }} />
        <Button label={tt('common.cancel')} act="aiClose" onClick={() => setAiSession(app, snap.id, toSuggest(s))} />
      </>} />;
    default:
      break;
  }
  return <Ready p={p} />;
}

function Ready({ p }: { readonly p: CardParts }) {
  const { tt } = useI18n();
  const { choice, state, provider } = p;
  if (choice.provider && choice.meta.availability === 'available') {
    return <><SuggestButtons p={p} disabled={false} /><p className="t-caption t-secondary">{tt('ai.privacy', { provider })}</p></>;
  }
  const checking = choice.meta.availability === 'not-configured' && (state.availability === 'unknown' || state.availability === 'checking');
  if (checking) return <SuggestButtons p={p} disabled />;
  const reason = choice.meta.availability === 'not-configured' ? tt('ai.notConfigured', { provider }) : tt('ai.unavailable', { provider });
  return <>
    <SuggestButtons p={p} disabled />
    <p id="ai-why" className="t-caption t-secondary">{reason}{' '}
      <Button variant="link" label={tt('ai.turnOn')} act="go" arg="settings:ai" onClick={() => p.app.router.openSettings('ai')} /></p>
  </>;
}

export function EditorAiCard({ taskId }: { readonly taskId: string }) {
  const app = useApp();
  const i18n = useI18n();
  const prefs = usePrefs(app);
  useUiState(app);
  const { model } = useReadModelState(app);
  const state = useAiAvailability(app, prefs.aiProvider === 'cloud' ? 'once' : 'never');
  const s = useAiSession(app, taskId);
  const card = useRef<HTMLElement>(null);
  useEffect(() => ensureAiCommands(app, aiCommandIds.addSubtasks), [app]);
  useAiFocus(s.focus, () => card.current, () => setAiSession(app, taskId, { focus: null }));
  const snap = useMemo(() => (model ? aiTaskSnapshots({ model, now: app.platform.clock.now() }).task(taskId) : null), [model, app, taskId]);
  const choice = currentAiProvider(app);
  if (!snap || snap.readonly || !choice) return null;
  const provider = providerNameOf(choice.meta.name, state, i18n.tt);
  const run = (cap: AiCap) => runAiSuggestion(app, snap, choice, cap, aiCopyOf(i18n));
  return (
    <section ref={card} id="sec-ai" className="editor-section ai-card" aria-labelledby="h-ai">
      <h2 id="h-ai" className="editor-section__title ai-title"><Icon name="tool.ai" size="sm" /> {i18n.tt('ai.title')}</h2>
      <CardBody p={{ app, snap, choice, s, state, provider, run }} />
    </section>
  );
}
