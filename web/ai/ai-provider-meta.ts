// What each provider is, and whether one request may be sent now.
import type { AiProviderMeta } from './ai-types';

export const aiProviderMeta = Object.freeze({
  demo: Object.freeze({ name: { key: 'set.ai.p.demo' }, availability: 'available', needsNetwork: false, requiresConsent: false }),
  local: Object.freeze({ name: { key: 'set.ai.p.local' }, availability: 'coming-soon', needsNetwork: false, requiresConsent: false }),
  cloud: Object.freeze({ name: { key: 'set.ai.p.cloud' }, availability: 'not-configured', needsNetwork: true, requiresConsent: true }),
} satisfies Record<string, AiProviderMeta>);

export type AiGate = 'unavailable' | 'consent' | 'offline' | 'send';

export function aiRequestGate(meta: AiProviderMeta, consentAt: string | null, online: boolean): AiGate {
  if (meta.availability !== 'available') return 'unavailable';
  if (meta.requiresConsent && consentAt === null) return 'consent';
  if (meta.needsNetwork && !online) return 'offline';
  return 'send';
}
