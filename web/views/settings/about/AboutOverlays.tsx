// The about page's dialogs as window overlays: every licence, and what is new.
import { useMemo } from 'react';
import { useApp, useI18n } from '../../../app/AppRoot';
import { useUiState } from '../../../ui/shell/app-hooks';
import { aboutFactsOf, aboutLinkApp, releaseChannelOf } from './about-actions';
import { LicencesDialog } from './LicencesDialog';
import { licenceRows } from './licences';
import { WhatsNewDialog } from './WhatsNewDialog';

export const aboutChannelKeys = { mac: 'about.channel.desktopMac', linux: 'about.channel.desktopLinux' } as const;

export function LicencesOverlay() {
  const app = useApp();
  const ui = useUiState(app);
  if ((ui.overlay as { type?: unknown } | null)?.type !== 'licences') return null;
  return <LicencesDialog rows={licenceRows({ web: ui.platform === 'web', all: true })} onClose={() => app.ui.patch({ overlay: null })} />;
}

export function WhatsNewOverlay() {
  const app = useApp();
  const { tt } = useI18n();
  const ui = useUiState(app);
  const linkApp = useMemo(() => aboutLinkApp(app), [app]);
  const overlay = ui.overlay as { type?: unknown; channel?: unknown } | null;
  if (overlay?.type !== 'whatsNew') return null;
  const system = aboutFactsOf(app).desktopSystem;
  const channelKey = system ? aboutChannelKeys[system] : 'about.channel.desktop';
  return (
    <WhatsNewDialog channel={releaseChannelOf(overlay.channel, ui.platform)} appName={tt(channelKey)} links={linkApp.appLinks} linkApp={linkApp}
      onClose={() => app.ui.patch({ overlay: null })} />
  );
}
