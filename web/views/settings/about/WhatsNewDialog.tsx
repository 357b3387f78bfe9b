// "What's new": the release notes of one app, with the full change log
// outside when the build names one.
import { useI18n } from '../../../app/AppRoot';
import { openExternalLink, whatsNewLink, type AppLinks, type ExternalLinkApp } from '../../../app/updates/update-check';
import { Button } from '../../../ui/kit/Button';
import { Dialog } from '../../../ui/kit/Dialog';
import { releaseNotes } from './release-notes';
import { releaseNotesFor, type ReleaseChannel } from './release-notes-table';
import { ReleaseNotesList } from './ReleaseNotesList';

const CHANNEL_NAMES: Readonly<Record<ReleaseChannel, string>> = {
  desktop: 'about.channel.desktop', web: 'about.channel.web', android: 'about.channel.android',
  server: 'about.channel.desktop', online: 'about.channel.web',
};

type Props = {
  readonly channel: ReleaseChannel;
  /** The channel's app name, when this build has its own wording. */
  readonly appName?: string;
  readonly links: AppLinks;
  readonly linkApp: ExternalLinkApp;
  readonly onClose: () => void;
};

export function WhatsNewDialog({ channel, appName, links, linkApp, onClose }: Props) {
  const { tt } = useI18n();
  const log = whatsNewLink(links);
  const footer = (
    <>
      {log ? (
        <Button variant="tertiary" label={tt('about.rel.full')} iconEnd="act.external" aria={`${tt('about.rel.full')} ${tt('link.external')}`}
          onClick={() => void openExternalLink(linkApp, log)} />
      ) : null}
      <Button variant="primary" label={tt('common.close')} onClick={onClose} />
    </>
  );
  return (
    <Dialog id="whatsNew" title="about.whatsNew" desc={appName ?? tt(CHANNEL_NAMES[channel])} size="lg" headingFocus
      focusAfter="#about-whatsnew-show" onClose={onClose} footer={footer}>
      <ReleaseNotesList notes={releaseNotesFor(releaseNotes, [channel])} />
    </Dialog>
  );
}
