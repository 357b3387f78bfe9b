// The about section: identity and version with the update check, help,
// the open-source licences of this build, and the legal links.
import { useEffect, useMemo } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import { buildInfo } from '../../../app/build/build-info';
import { ExternalLink } from '../../../app/ExternalLink';
import { buildConfig } from '../../../app/build/build-config';
import { openExternalLink, siteUrl, userGuideUrl } from '../../../app/updates/update-check';
import { UpdateCallout, UpdateControl } from '../../../app/UpdateControls';
import { Button } from '../../../ui/kit/Button';
import { BrandMark } from '../../../ui/kit/marks';
import { SettingsRow } from '../../../ui/kit/SettingsRow';
import { usePrefs, useUiState } from '../../../ui/shell/app-hooks';
import { SettingsBlock } from '../settings-block';
import { useSettingsTarget } from '../settings-target';
import { aboutFactsOf, aboutLinkApp, copySupportDetails, loadServerFacts } from './about-actions';
import { aboutChannelKeys } from './AboutOverlays';
import { LicenceTable } from './LicencesDialog';
import { licenceRows } from './licences';

function LinkRow({ label, desc, url, linkApp }: { label: string; desc: string; url: string | null; linkApp: Parameters<typeof openExternalLink>[0] }) {
  const { tt } = useI18n();
  if (!url) return null;
  return (
    <SettingsRow label={tt(label)} desc={tt(desc)}>
      <Button size="sm" label={tt('about.open')} iconEnd="act.external" aria={`${tt(label)} ${tt('link.external')}`}
        onClick={() => void openExternalLink(linkApp, url)} />
    </SettingsRow>
  );
}

function IdentityCard({ channelKey }: { readonly channelKey: string }) {
  const app = useApp();
  const { tt, t, ltr } = useI18n();
  const ui = useUiState(app);
  const linkApp = useMemo(() => aboutLinkApp(app), [app]);
  const target = useSettingsTarget();
  const url = siteUrl(buildConfig);
  const site = url ? new URL(url).host : null;
  return (
    <div className={`about-card${target === 'version' ? ' is-target' : ''}`} data-row="version" data-set-target={target === 'version' ? '' : undefined}>
      <BrandMark cls="about-card__mark" />
      <div className="about-card__text">
        <p className="t-title">{tt('app.name')}</p>
        <p>{t('about.version', { v: ltr(buildInfo.version) })}</p>
        <p className="t-secondary" data-channel="">{tt(channelKey)}</p>
        {site ? <ExternalLink text={site} label={site} /> : null}
      </div>
      <div className="about-card__update"><UpdateControl app={linkApp} ui={ui} /></div>
    </div>
  );
}

export function AboutPage() {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const ui = useUiState(app);
  const prefs = usePrefs(app);
  const target = useSettingsTarget();
  const linkApp = useMemo(() => aboutLinkApp(app), [app]);
  const { links } = linkApp.appLinks;
  const system = aboutFactsOf(app).desktopSystem;
  const channelKey = system ? aboutChannelKeys[system] : 'about.channel.desktop';
  const web = ui.platform === 'web';
  const open = (next: Record<string, unknown>) => app.ui.patch({ overlay: next });
  const guide = userGuideUrl(links.guide, String(prefs.language));
  useEffect(() => loadServerFacts(app), [app]);
  return (
    <>
      <UpdateCallout app={linkApp} ui={ui} />
      <IdentityCard channelKey={channelKey} />
      <SettingsBlock title={tt('about.helpTitle')}>
        <SettingsRow label={tt('about.whatsNew')} desc={tt('about.whatsNewDesc')}>
          <Button id="about-whatsnew-show" size="sm" label={tt('about.show')} onClick={() => open({ type: 'whatsNew', channel: 'desktop' })} />
        </SettingsRow>
        <LinkRow label="about.guide" desc="about.guideDesc" url={guide} linkApp={linkApp} />
        <SettingsRow label={tt('keys.title')} desc={tt('about.shortcutsDesc')}>
          <Button size="sm" label={tt('about.show')} onClick={() => open({ type: 'shortcuts' })} />
        </SettingsRow>
        <LinkRow label="about.report" desc="about.reportDesc" url={links.report} linkApp={linkApp} />
        <SettingsRow label={tt('about.support')} desc={tt('about.supportDesc')}>
          <Button size="sm" icon="act.copy" label={tt('about.copyDetails')} act="copyDetails" onClick={() => void copySupportDetails(app, tt)} />
        </SettingsRow>
      </SettingsBlock>
      <SettingsBlock title={tt('about.ossLicences')} rowId="licences">
        <div className={`about-licences${target === 'licences' ? ' is-target' : ''}`}>
          <p className="t-secondary">{tt('about.licencesDesc')}</p>
          <LicenceTable rows={licenceRows({ web, all: false })} />
          <div className="set-group-foot">
            <Button id="about-all-licences" size="sm" label={tt('about.viewAllLicences')} onClick={() => open({ type: 'licences' })} />
          </div>
        </div>
      </SettingsBlock>
      {links.privacy || links.terms ? (
        <SettingsBlock title={tt('about.legalTitle')}>
          <LinkRow label="about.privacy" desc="about.privacyDesc" url={links.privacy} linkApp={linkApp} />
          <LinkRow label="about.terms" desc="about.termsDesc" url={links.terms} linkApp={linkApp} />
        </SettingsBlock>
      ) : null}
      <p className="about-foot t-caption t-secondary">© {fmt.num(app.platform.clock.now().getFullYear(), { useGrouping: false })} {tt('app.name')}</p>
    </>
  );
}
