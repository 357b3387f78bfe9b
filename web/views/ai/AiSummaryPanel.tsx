// "Your week": the chosen provider's summary of the week for the summary
// panel's scope, kept per scope for the life of the app object.
import { useEffect, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { aiAvailability, currentAiProvider } from '../../ai/ai-choice';
import { recordAiConsent } from '../../ai/ai-consent';
import { aiExcludedTaskIds } from '../../ai/ai-context';
import { demoWeekSummary } from '../../ai/ai-demo';
import { AiCloudError, aiQuotaTime } from '../../ai/ai-errors';
import { useAiAvailability } from '../../ai/ai-service';
import type { AiCopy, AiProviderChoice, AiWeekInput } from '../../ai/ai-types';
import { Icon } from '../../ui/icon';
import { Button } from '../../ui/kit/Button';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { Skeleton } from '../../ui/kit/Skeleton';
import { Spinner } from '../../ui/kit/Spinner';
import { usePrefs, useUiState } from '../../ui/shell/app-hooks';
import { AiCallout } from './AiCallout';
import { aiCopyOf } from './ai-copy';
import { providerNameOf } from './provider-name';

export type AiSummaryState =
  | { readonly kind: 'idle'; readonly text: string | null }
  | { readonly kind: 'summarizing' | 'consent' | 'offline' | 'notConfigured' | 'error' }
  | { readonly kind: 'quota'; readonly resetsAt: string | null };

const caches = new WeakMap<object, Map<string, string>>();
export const summaryScopeKey = (scope: string | null): string => scope ?? '*';

/** The last summary per scope, for as long as the app object lives. */
export function aiSummaryCache(app: object): Map<string, string> {
  let cache = caches.get(app);
  if (!cache) caches.set(app, (cache = new Map()));
  return cache;
}

const cachedIdle = (app: object, input: AiWeekInput): AiSummaryState => ({ kind: 'idle', text: aiSummaryCache(app).get(summaryScopeKey(input.scope)) ?? null });

function failureOf(error: unknown): AiSummaryState {
  if (error instanceof AiCloudError && error.kind === 'quota') return { kind: 'quota', resetsAt: error.resetsAt };
  if (error instanceof AiCloudError && error.kind === 'unavailable') return { kind: 'notConfigured' };
  return { kind: 'error' };
}

/** Asks for a summary; the answer is cached under the scope it was asked for. */
export async function askAiSummary(app: AppContainer, choice: AiProviderChoice | null, input: AiWeekInput, copy: AiCopy, set: (s: AiSummaryState) => void): Promise<void> {
  if (!choice) return;
  const key = summaryScopeKey(input.scope);
  const done = (text: string) => {
    aiSummaryCache(app).set(key, text);
    set({ kind: 'idle', text });
  };
  const summarize = choice.provider?.summarize;
  if (summarize) {
    const gate = aiAvailability(app, choice.meta);
    if (gate !== 'send') return set({ kind: gate === 'unavailable' ? 'notConfigured' : gate });
    const model = app.readModel.store.getState().model;
    const excluded = model ? aiExcludedTaskIds(model) : new Set<string>();
    set({ kind: 'summarizing' });
    try {
      done(await summarize({ ...input, tasks: input.tasks.filter((t) => !excluded.has(t.id)) }, { copy }));
    } catch (error) {
      set(failureOf(error));
    }
    return;
  }
  if (!choice.provider && choice.meta.availability === 'not-configured') return set({ kind: 'notConfigured' });
  set({ kind: 'summarizing' });
  if (!choice.provider) return set({ kind: 'error' });
  done(await demoWeekSummary(input, { copy }));
}

export function AiSummaryPanel({ input }: { readonly input: AiWeekInput }) {
  const app = useApp();
  const i18n = useI18n();
  const { tt, fmt } = i18n;
  const prefs = usePrefs(app);
  useUiState(app);
  const availability = useAiAvailability(app, prefs.aiProvider === 'cloud' ? 'once' : 'never');
  const choice = currentAiProvider(app);
  const [state, setState] = useState<AiSummaryState>(() => cachedIdle(app, input));
  const key = summaryScopeKey(input.scope);
  const provider = choice?.provider ?? null;
  const ask = () => void askAiSummary(app, currentAiProvider(app), input, aiCopyOf(i18n), setState);
  useEffect(() => {
    const cached = aiSummaryCache(app).get(key);
    setState({ kind: 'idle', text: cached ?? null });
    if (cached === undefined && provider && !provider.summarize) ask();
    // Only a change of app, scope or provider asks again by itself.
  }, [app, key, provider]);
  const name = choice ? providerNameOf(choice.meta.name, availability, tt) : '';
  const settings = <Button size="sm" label={tt('ai.turnOn')} act="go" arg="settings:ai" onClick={() => app.router.openSettings('ai')} />;
  const body = () => {
    if (!choice) return <><p className="t-secondary">{tt('ai.offHint')}</p>{settings}</>;
    switch (state.kind) {
      case 'summarizing':
        return <div aria-busy="true" className="ai-week__skel">
          {[92, 84, 56].map((w) => <div key={w} style={{ width: `${w}%` }}><Skeleton /></div>)}
          <p className="ai-thinking" role="status"><Spinner size="sm" /> {tt('ai.summarizing')}</p></div>;
      case 'consent':
        return <AiCallout title={tt('ai.consentWeek', { provider: name })} text={tt('ai.privacy', { provider: name })} actions={<>
          <Button variant="primary" label={tt('common.allow')} act="aiAllow" onClick={() => { recordAiConsent(app); ask(); }} />
          <Button label={tt('common.cancel')} act="aiClose" onClick={() => setState(cachedIdle(app, input))} />
        </>} />;
      case 'offline': return <InlineMessage tone="error">{tt('ai.offline', { provider: name })}</InlineMessage>;
      case 'quota': return <InlineMessage tone="error">{tt('ai.quota', { time: aiQuotaTime(state.resetsAt, fmt.time) })}</InlineMessage>;
      case 'notConfigured': return <><InlineMessage tone="error">{tt('ai.notConfigured', { provider: name })}</InlineMessage>{settings}</>;
      case 'error': return <><InlineMessage tone="error">{tt('ai.summaryError')}</InlineMessage>
        <Button size="sm" icon="act.retry" label={tt('common.retry')} act="aiSummaryRetry" onClick={ask} /></>;
      case 'idle':
        if (state.text !== null) return <><p className="ai-week__text">{state.text}</p><p className="t-caption t-secondary">{tt('ai.generatedBy', { provider: name })}</p></>;
        return provider?.summarize ? <p className="t-caption t-secondary">{tt('ai.summaryAsk', { provider: name })}</p> : null;
    }
  };
  return (
    <section className="card sum-section ai-week" aria-labelledby="ai-week-title">
      <header className="section-header ai-week__head">
        <h3 id="ai-week-title" className="ai-title"><Icon name="tool.ai" size="sm" /> {tt('ai.weekSummary')}</h3>
        {choice ? <Button variant="tertiary" size="sm" icon="act.retry" label={tt('ai.regenerate')} act="aiSummaryRetry"
          disabled={state.kind === 'summarizing'} onClick={ask} /> : null}
      </header>
      {body()}
    </section>
  );
}
