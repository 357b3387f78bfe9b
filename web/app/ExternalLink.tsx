// A link to the product's web site (or the maker's) that opens in the
// browser: the web view itself never leaves the app.
import { useApp, useI18n } from './AppRoot';
import { buildConfig } from './build/build-config';
import { openExternalLink, siteUrl } from './updates/update-check';
import { Glyph } from './UpdateControls';

export type ExternalLinkProps = {
  /** What the link shows. */
  readonly text: string;
  /** What the link is called when it differs from what it shows. */
  readonly label?: string;
  /** Links to the maker's web site instead of the product's. */
  readonly company?: boolean;
};

export function ExternalLink({ text, label, company = false }: ExternalLinkProps) {
  const app = useApp();
  const { tt } = useI18n();
  const url = siteUrl(buildConfig, company);
  // A build without the address shows the text alone.
  if (url === null) return <span>{text}</span>;
  const open = () =>
    void openExternalLink({ opener: app.platform.opener, raise: (feedback) => void app.feedback.report(feedback) }, url);
  return (
    <button type="button" className="btn btn--link" aria-label={`${label ?? text} ${tt('link.external')}`} onClick={open}>
      <span>{text}</span>
      <Glyph name="act.external" />
    </button>
  );
}
