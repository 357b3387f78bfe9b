// The AI settings: where suggestions come from, and the consent to send
// task text to a cloud provider.
import { aiConsentFor, writeAiConsentOrigin } from '../../../ai/ai-consent';
import { aiQuotaTime } from '../../../ai/ai-errors';
import { aiSourceName, useAiAvailability, type AiAvailabilityState } from '../../../ai/ai-service';
import { useApp, useI18n } from '../../../app/AppRoot';
import { aiProviders, isCloudProvider, isProviderUnavailable, type AiProviderChoice } from '../../../core/ai-providers';
import { Callout } from '../../../ui/feedback/Banner';
import { Icon } from '../../../ui/icon';
import { Badge } from '../../../ui/kit/badges';
import { RadioGroup } from '../../../ui/kit/ChoiceGroup';
import { InlineMessage } from '../../../ui/kit/InlineMessage';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { Switch } from '../../../ui/kit/Switch';
import { usePrefs } from '../../../ui/shell/app-hooks';
import { saveSettingWithRetry } from '../save-setting';
import { SettingsBlock } from '../settings-block';
import { useSettingsTarget } from '../settings-target';

type Tt = (key: string, params?: Record<string, string>) => string;

function captionOf(choice: AiProviderChoice, source: string | null, tt: Tt): string {
  if (choice.needsSource) return tt('set.ai.p.cloudNeedsSource');
  if (isCloudProvider(choice.id) && source) return tt('set.ai.p.cloudFrom', { source });
  return tt(`set.ai.p.${choice.id}Desc`);
}

function warningOf(state: AiAvailabilityState, source: string | null, tt: Tt, time: (iso: string) => string): string | null {
  if (state.availability !== 'available' && state.availability !== 'unavailable') return null;
  if (state.quotaResetsAt) return tt('ai.quota', { time: aiQuotaTime(state.quotaResetsAt, time) });
  return state.availability === 'unavailable' && source ? tt('ai.notConfigured', { provider: source }) : null;
}

function consentDesc(cloud: boolean, consentAt: string | null, source: string | null, tt: Tt, date: (iso: string) => string): string {
  if (!cloud) return tt('set.ai.consentOnlyCloud');
  if (consentAt) return tt('set.ai.consentOn', { date: date(consentAt) });
  return source ? tt('set.ai.consentDescSource', { source }) : tt('set.ai.consentDesc');
}

export function AiPage() {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const prefs = usePrefs(app);
  const target = useSettingsTarget();
  const state = useAiAvailability(app, 'always');
  const source = aiSourceName(state, tt);
  const choices = aiProviders(state.availability === 'available');
  const provider = String(prefs.aiProvider);
  const cloud = isCloudProvider(provider);
  // Read through the prefs so a change re-renders; the consent counts only for the origin it was given for.
  const consentAt = typeof prefs.aiConsentAt === 'string' ? aiConsentFor(app) : null;
  const warning = cloud ? warningOf(state, source, tt, (iso) => fmt.time(iso)) : null;
  const options = choices.map((choice) => ({
    value: choice.id,
    disabled: isProviderUnavailable(choice),
    label: (
      <span className="row row--8">
        <span>{tt(`set.ai.p.${choice.id}`)}</span>
        {choice.comingSoon ? <Badge>{tt('set.ai.soon')}</Badge> : null}
      </span>
    ),
    desc: captionOf(choice, source, tt),
  }));
  const setConsent = (on: boolean) => {
    writeAiConsentOrigin(app, on);
    void saveSettingWithRetry(app, 'aiConsentAt', on ? app.platform.clock.now().toISOString() : null);
  };
  return (
    <>
      <SettingsBlock title={tt('set.ai.provider')}>
        <SettingsRow rowId="provider" target={target === 'provider'} label={tt('set.ai.provider')} desc={tt('set.ai.providerDesc')} stack>
          <div className="set-ai-grid">
            <RadioGroup layout="card" label={tt('set.ai.provider')} value={provider} options={options}
              onValueChange={(v) => void saveSettingWithRetry(app, 'aiProvider', v)} />
          </div>
        </SettingsRow>
        {warning ? <InlineMessage tone="warning">{warning}</InlineMessage> : null}
        <SettingsRow rowId="consent" target={target === 'consent'} label={tt('set.ai.consentTitle')}
          desc={consentDesc(cloud, consentAt, source, tt, (iso) => fmt.date(new Date(iso), 'medium'))}>
          <Switch label={tt('set.ai.consent')} checked={consentAt !== null} disabled={!cloud} onCheckedChange={setConsent} />
        </SettingsRow>
      </SettingsBlock>
      <SettingsBlock title={tt('set.ai.whatTitle')}>
        <ul className="set-ai-can">
          {['set.ai.can1', 'set.ai.can2', 'set.ai.can3'].map((key) => (
            <li key={key} className="row row--8"><Icon name="tool.ai" size="sm" /><span>{tt(key)}</span></li>
          ))}
        </ul>
      </SettingsBlock>
      <Callout tone="neutral" role="note">{tt('set.ai.hint')}</Callout>
    </>
  );
}
