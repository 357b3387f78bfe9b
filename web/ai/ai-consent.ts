// Consent to send task text is given for one server: the origin it was given
// for is kept beside the setting, and a different origin asks again.
import { z } from 'zod';
import type { AiApp } from './ai-app';
import { aiCloudOrigin } from './ai-service';

export const aiConsentOriginKey = 'nivora.ai.consentOrigin';

const originSchema = z.string().nullable();

/** The recorded consent while it covers the origin requests go to now, else null. */
export function aiConsentFor(app: Pick<AiApp, 'settings' | 'platform' | 'source'>): string | null {
  const at = app.settings.get().aiConsentAt;
  if (typeof at !== 'string') return null;
  const given = app.platform.storage.read(aiConsentOriginKey, originSchema, null);
  // A consent recorded before origins were kept covers no server.
  return given !== null && given === aiCloudOrigin(app) ? at : null;
}

/** Keeps the origin a consent is given for (null clears it); set it before the setting. */
export function writeAiConsentOrigin(app: Pick<AiApp, 'platform' | 'source'>, on: boolean): void {
  app.platform.storage.write(aiConsentOriginKey, on ? aiCloudOrigin(app) : null);
}

export function recordAiConsent(app: AiApp): void {
  writeAiConsentOrigin(app, true);
  app.settings.set('aiConsentAt', app.platform.clock.now().toISOString());
}
