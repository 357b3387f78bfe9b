// The "Plan with AI" entry: hidden while AI is off, and when planning cannot
// start now, marked unavailable with the reason.
import { useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { currentAiProvider } from '../../ai/ai-choice';
import { aiQuotaTime } from '../../ai/ai-errors';
import { useAiAvailability, type AiAvailabilityState } from '../../ai/ai-service';
import type { AiProviderChoice } from '../../ai/ai-types';
import { usePrefs, useUiState } from '../../ui/shell/app-hooks';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { IconButton } from '../../ui/kit/IconButton';
import { providerNameOf } from './provider-name';

export type AiPlanEntryBlock = 'offAtSource' | 'unavailable' | 'limit' | 'offline';
export type AiPlanEntry = { readonly block: AiPlanEntryBlock | null; readonly reason: string | null };

export function aiPlanEntryBlock(choice: AiProviderChoice, setting: unknown, state: AiAvailabilityState, offline: boolean): AiPlanEntryBlock | null {
  if (setting === 'cloud') {
    if (state.availability === 'unavailable' || state.availability === 'needsSource') return 'offAtSource';
    if (state.quotaResetsAt !== null) return 'limit';
  } else if (!choice.provider || choice.meta.availability !== 'available') {
    return choice.meta.availability === 'not-configured' ? 'offAtSource' : 'unavailable';
  }
  return choice.meta.needsNetwork && offline ? 'offline' : null;
}

export function useAiPlanEntry(app: AppContainer): AiPlanEntry | null {
  const { tt, fmt } = useI18n();
  const prefs = usePrefs(app);
  const ui = useUiState(app);
  const state = useAiAvailability(app, prefs.aiProvider === 'cloud' ? 'once' : 'never');
  const choice = currentAiProvider(app);
  if (!choice) return null;
  const block = aiPlanEntryBlock(choice, prefs.aiProvider, state, ui.sync === 'offline');
  const provider = providerNameOf(choice.meta.name, state, tt);
  const reasons: Record<AiPlanEntryBlock, () => string> = {
    offAtSource: () => tt('ai.notConfigured', { provider }),
    unavailable: () => tt('ai.unavailable', { provider }),
    limit: () => tt('ai.quota', { time: aiQuotaTime(state.quotaResetsAt, fmt.time) }),
    offline: () => tt('ai.plan.offlineReason', { provider }),
  };
  return { block, reason: block === null ? null : reasons[block]() };
}

export type PlanWithAiButtonProps = {
  readonly app: AppContainer;
  readonly variant: 'icon' | 'link';
  readonly draft: () => string;
  readonly onOpen: (goal: string) => void;
  readonly reasonId: string;
};

export function PlanWithAiButton({ app, variant, draft, onOpen, reasonId }: PlanWithAiButtonProps) {
  const { tt } = useI18n();
  const entry = useAiPlanEntry(app);
  if (!entry) return null;
  const blocked = entry.block !== null;
  const open = () => {
    if (!blocked) onOpen(draft());
  };
  if (variant === 'icon') {
    const label = tt('ai.plan.title');
    return <IconButton icon="tool.ai" label={label} size="sm" act="planWithAi" popup="dialog" onClick={open}
      tip={blocked ? `${label} · ${entry.reason ?? ''}` : undefined}
      attrs={blocked ? { 'aria-disabled': 'true', 'aria-description': entry.reason ?? undefined } : undefined} />;
  }
  return (
    <>
      <Button variant="link" size="sm" icon="tool.ai" label={tt('cmd.planWithAi')} act="planWithAi" popup="dialog"
        disabledReason={entry.reason ?? undefined} onClick={open} />
      {blocked ? <p id={reasonId} className="t-caption t-secondary" aria-hidden="true"><Icon name="fb.info" size="sm" /> {entry.reason}</p> : null}
    </>
  );
}
