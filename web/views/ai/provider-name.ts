// The display name of the chosen provider: the cloud source's own name when
// the service knows it, else the provider's name from its description.
import { aiSourceName, type AiAvailabilityState } from '../../ai/ai-service';
import type { AiProviderName } from '../../ai/ai-types';

export function providerNameOf(name: AiProviderName, state: AiAvailabilityState | null, tt: (key: string) => string): string {
  const source = state ? aiSourceName(state, tt) : null;
  if (source !== null && 'key' in name && name.key === 'set.ai.p.cloud') return source;
  return 'key' in name ? tt(name.key) : name.text;
}
