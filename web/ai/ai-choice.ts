// Which provider answers this window, and whether a request may go now.
import type { AiApp } from './ai-app';
import { aiConsentFor } from './ai-consent';
import { demoAiProvider, demoPlanner } from './ai-demo';
import { aiProviderMeta, aiRequestGate, type AiGate } from './ai-provider-meta';
import { builtCloudAiService } from './ai-service';
import type { AiPlanner, AiProvider, AiProviderChoice, AiProviderMeta } from './ai-types';

export function currentAiProvider(app: Pick<AiApp, 'settings'>): AiProviderChoice | null {
  const chosen = app.settings.get().aiProvider;
  if (chosen === 'demo') return { meta: aiProviderMeta.demo, provider: demoAiProvider };
  if (chosen === 'local') return { meta: aiProviderMeta.local, provider: null };
  if (chosen !== 'cloud') return null;
  const service = builtCloudAiService(app);
  const provider = service?.provider() ?? null;
  const name = service?.get().sourceName ?? aiProviderMeta.cloud.name;
  return { meta: { ...aiProviderMeta.cloud, name, availability: provider ? 'available' : 'not-configured' }, provider };
}

export function aiAvailability(app: AiApp, meta: AiProviderMeta): AiGate {
  return aiRequestGate(meta, aiConsentFor(app), app.ui.get().sync !== 'offline');
}

export function plannerOf(provider: AiProvider | null): AiPlanner | null {
  if (provider === null) return null;
  if (provider === demoAiProvider) return demoPlanner;
  const { plan } = provider;
  return plan ? { plan: (request, options) => plan(request, options) } : null;
}
